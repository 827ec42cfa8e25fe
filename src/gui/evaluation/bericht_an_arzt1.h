#pragma once

#include "base/evaluation/Arztbericht.h"
#include "gui/widgets/DialogFrame.h"

#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;

// Makes the report for the doctor: fills the template, saves it under the date-time stamp,
// and on request opens it in the browser and hands it to the mail being written.
class bericht_an_arzt1 : public DialogFrame {
    Q_OBJECT
public:
    struct Quellen {
        // Everything the report shows, gathered when a run starts (tables included).
        std::function<Arztbericht::Daten()> daten;
        // Puts the report into the mail's attachments and shows the mail tab.
        std::function<void(const QString& path)> anhaengen;
    };

    explicit bericht_an_arzt1(Quellen quellen, QWidget* parent = nullptr);

    // "Bericht &erstellen": one whole run; the report's path, or empty when it failed.
    QString Bericht_erstellen();

    QCheckBox* xpCheck1 = nullptr; // "Im Browser öffnen"
    QCheckBox* xpCheck3 = nullptr; // "Als eMail-Anhang versenden"
    QProgressBar* xpProgress1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

private:
    Quellen m_quellen;
};
