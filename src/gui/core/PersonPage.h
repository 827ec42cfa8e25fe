#pragma once

#include <QList>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QPushButton;
class RecordSet;
class QToolButton;
class SectionBar;
class TextBox;

// Tab 2: the personal data, the thirteen accompanying diseases and the buttons that open the
// doctor, emergency-contact, lab and medication windows. Kept in person.dat, written only by
// "&Speichern". What the boxes show goes into the record set's draft as it is typed, where the
// print menu and the report read it, saved or not. Read again with the records (after a
// restore), it shows the file anew.
class PersonPage : public QWidget {
    Q_OBJECT
public:
    explicit PersonPage(RecordSet& records, QWidget* parent = nullptr);

    // The pick lists of perAnrede, perArt, perMedikament and perDosierung.
    void setPickLists();
    // Reads person.dat into the record set and fills the tab from it; a damaged file is reported
    // and the boxes keep what was read.
    void Person_laden();
    // Writes person.dat from the tab; false (and reported) when nothing was written.
    bool Person_speichern();

signals:
    // The buttons "Mein Hausarzt", "Im Notfall informieren", "Aktuelle Laborwerte" and
    // "Weitere Medikamente": the main window opens their windows.
    void doctorRequested();
    void emergencyContactRequested();
    void labValuesRequested();
    void medicationRequested();

private:
    // The tab from the record set's person as it was read, its problem reported (after a restore).
    void showPerson();
    // The explanation of icon Image2(index): 0, 2 or 3.
    void Image2_Click(int index);
    // The draft follows every change of a box.
    void pushDraft();

    RecordSet& m_records;
    QList<TextBox*> m_textBoxes; // lines 1-15 of the file
    QList<QWidget*> m_fields;    // one control a line of the file, in file order
    TextBox* perAnrede = nullptr;
    TextBox* perVorname = nullptr;
    TextBox* perNachname = nullptr;
    TextBox* perStrasse = nullptr;
    TextBox* perPLZ = nullptr;
    TextBox* perWohnort = nullptr;
    TextBox* perTelefon = nullptr;
    TextBox* perFax = nullptr;
    TextBox* perMobil = nullptr;
    TextBox* perEmail = nullptr;
    TextBox* perSeit = nullptr;
    TextBox* perArt = nullptr;
    TextBox* perGeburtstag = nullptr;
    TextBox* perMedikament = nullptr;
    TextBox* perDosierung = nullptr;
    TextBox* perSonstiges = nullptr;
    QVector<QCheckBox*> Begleit_Check; // 0..12
    QVector<QToolButton*> Image2;      // 0, 2, 3 set; 1 is null

    SectionBar* roLabel4 = nullptr;
    SectionBar* roLabel1 = nullptr;
    QPushButton* Command1 = nullptr; // "Mein Hausarzt"
    QPushButton* Command2 = nullptr; // "Im Notfall informieren"
    QPushButton* Command3 = nullptr; // "Aktuelle Laborwerte"
    QPushButton* Command6 = nullptr; // "Weitere Medikamente"
    QPushButton* Command4 = nullptr; // "&Speichern"
};
