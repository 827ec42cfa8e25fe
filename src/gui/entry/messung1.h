#pragma once

#include "base/core/Messungen.h"
#include "gui/entry/RowDialog.h"

#include <QLabel>
#include <QStringList>

class GridModel;
class QPushButton;
class Settings;
class TextBox;
class SectionBar;

// Parts of the day dialog; in their own namespace, since other dialogs have look-alikes.
namespace DayDialog {

// A small picture that reports a click (the explanation icons beside the day table's heads).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr) : QLabel(parent) {}

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace DayDialog

// The day dialog: one day's values in 38 boxes, a row of the measurement table (the row editor
// of RowDialog, the day's rules of Messzeile). The names of the measuring times, the limits and
// the colours are those of the settings, as the table's; a day written is coloured by them.
class messung1 : public RowDialog {
    Q_OBJECT
public:
    messung1(GridModel* table, const Settings& settings, QWidget* parent = nullptr);
    ~messung1() override;

    // "&Eintragen": the day as row 1 of the diary, coloured; the dialog closes.
    void Messung_eintragen();
    // "&Editieren": the changed fields over the diary's current row; the dialog closes.
    void Messung_editieren();
    // Colours the five glucose boxes by the limits and colours of the settings.
    void Werte_einfaerben();

    Messungen::Grenzwertfarben grenzwertfarben() const;

    TextBox* mess_Datum = nullptr;
    TextBox* mess_Morgens = nullptr;
    TextBox* mess_Vormittags = nullptr;
    TextBox* mess_Mittags = nullptr;
    TextBox* mess_Nachmittags = nullptr;
    TextBox* mess_Abends = nullptr;
    TextBox* mess_Gewicht = nullptr;
    TextBox* mess_Sonstiges = nullptr;
    TextBox* messBlut1_sys = nullptr;
    TextBox* messBlut1_dia = nullptr;
    TextBox* messPuls1 = nullptr;
    TextBox* messBlut2_sys = nullptr;
    TextBox* messBlut2_dia = nullptr;
    TextBox* messPuls2 = nullptr;
    TextBox* messBlut3_sys = nullptr;
    TextBox* messBlut3_dia = nullptr;
    TextBox* messPuls3 = nullptr;
    TextBox* messBlut4_sys = nullptr;
    TextBox* messBlut4_dia = nullptr;
    TextBox* messPuls4 = nullptr;
    TextBox* messBlut5_sys = nullptr;
    TextBox* messBlut5_dia = nullptr;
    TextBox* messPuls5 = nullptr;
    TextBox* messIE1 = nullptr;
    TextBox* messIE2 = nullptr;
    TextBox* messIE3 = nullptr;
    TextBox* messIE4 = nullptr;
    TextBox* messIE5 = nullptr;
    TextBox* mess_IT1 = nullptr;
    TextBox* mess_IT2 = nullptr;
    TextBox* mess_IT3 = nullptr;
    TextBox* mess_IT4 = nullptr;
    TextBox* mess_IT5 = nullptr;
    TextBox* messBE1 = nullptr;
    TextBox* messBE2 = nullptr;
    TextBox* messBE3 = nullptr;
    TextBox* messBE4 = nullptr;
    TextBox* messBE5 = nullptr;

    SectionBar* roLabel4 = nullptr;
    SectionBar* roLabel1 = nullptr;
    SectionBar* roLabel2 = nullptr;
    QLabel* Label2_1 = nullptr;
    QLabel* Label2_6 = nullptr;
    QLabel* Label2_2 = nullptr;
    QLabel* Label2_7 = nullptr;
    QLabel* Label2_3 = nullptr;
    DayDialog::ClickLabel* Image2 = nullptr;
    DayDialog::ClickLabel* Image3 = nullptr;
    DayDialog::ClickLabel* Image4 = nullptr;

    // Title and text of the explanation box of Image2, Image3 or Image4 (2, 3, 4), lines
    // joined by "\n".
    static QString erklaerungTitel(int image);
    static QString erklaerungText(int image);

protected:
    void showEvent(QShowEvent* event) override;
    void rowWritten(int row) override;

private:
    void buildBody();
    void buildFooter();
    void erklaerung(int image);
    TextBox* glucoseBox(int k) const;

    const Settings& m_settings;
};
