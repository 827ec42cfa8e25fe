#pragma once

#include "gui/widgets/DialogFrame.h"

class QLabel;
class QPushButton;
class QTabWidget;
class TextBox;

// The about window: the running version, the maker's contact data, and where the program and
// its data lie with the number of finished runs. It changes nothing; the folder buttons open the
// folders on the desktop, never run anything.
class copyright1 : public DialogFrame {
    Q_OBJECT
public:
    // startzaehlerText: line 1 of the run count file as the data model read it, shown as it is.
    explicit copyright1(const QString& startzaehlerText, QWidget* parent = nullptr);

    // The maker's contact lines (owner, street, town, phone, fax).
    static QStringList Herstellerzeilen();

    QTabWidget* sevTabStrip1 = nullptr;
    QPushButton* Command1 = nullptr; // "&Okay"

    // "&Programm"
    QLabel* Image1 = nullptr;
    QLabel* Label1_1 = nullptr;
    QLabel* Label2_0 = nullptr; // the version
    QLabel* Label2_1 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Command4 = nullptr; // the maker's web site
    QLabel* Label11 = nullptr;

    // "&Hersteller"
    QLabel* Image2 = nullptr;
    QList<QLabel*> Label6;           // the five contact lines
    QPushButton* Command2 = nullptr; // web site
    QPushButton* Command3 = nullptr; // mail to the support

    // "&Infos"
    TextBox* txtProgPfad = nullptr;
    TextBox* txtDatenPfad = nullptr;
    TextBox* txtProgEXE = nullptr;
    TextBox* txtProgstart = nullptr;

private:
    QWidget* programmSeite();
    QWidget* herstellerSeite();
    QWidget* infoSeite();
    void Form_Load(const QString& startzaehlerText);
};
