#pragma once

#include "base/core/Messungen.h"
#include "gui/widgets/DialogFrame.h"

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

// A caption bar painted with a gradient (the dialog's section bars).

} // namespace DayDialog

// The day dialog: one day's values in 38 boxes. In add mode "&Eintragen" puts them as row 1 of
// the measurement table, in edit mode "&Editieren" writes them over the table's current row.
// The caller makes one dialog per use: it empties or fills the boxes, chooses the mode, runs
// the dialog modal and saves the table afterwards, however the dialog was closed. The names of
// the measuring times, the limits and the colours are those of the settings, as the table's.
class messung1 : public DialogFrame {
    Q_OBJECT
public:
    messung1(GridModel* table, const Settings& settings, QWidget* parent = nullptr);
    ~messung1() override;

    // Shows "&Editieren" (edit mode) or "&Eintragen" (add mode), never both. In add mode the
    // date box keeps the date of a date-and-time text put there (its first ten characters).
    void setMode(bool editMode);
    bool editMode() const;

    // Empties all 38 boxes.
    void leeren();
    // The boxes from a row of the table (the note's stored breaks become line breaks, surplus
    // fields in the last cell show with ";" as in the file); nothing for a row that the table
    // does not have. "&Editieren" then writes back only the fields the user changed.
    void fuellen(int row);
    // The 38 fields as they are stored (the note converted).
    QStringList felder() const;
    // 1-based field number; null outside 1..38.
    TextBox* box(int field) const;

    // Colours the five glucose boxes by the limits and colours of the settings.
    void Werte_einfaerben();
    void Messung_eintragen();
    void Messung_editieren();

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
    QPushButton* Command2 = nullptr; // "&Zurück"
    QPushButton* Command1 = nullptr; // "&Eintragen"
    QPushButton* Command3 = nullptr; // "&Editieren"

    // Title and text of the explanation box of Image2, Image3 or Image4 (2, 3, 4), lines
    // joined by "\n".
    static QString erklaerungTitel(int image);
    static QString erklaerungText(int image);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildBody();
    void buildFooter();
    void erklaerung(int image);
    TextBox* glucoseBox(int k) const;

    GridModel* m_table;
    const Settings& m_settings;
    QList<TextBox*> m_boxes; // field order
    int m_filledRow = 0;     // the row fuellen showed
    QStringList m_shown;     // the boxes' texts as fuellen left them
};
