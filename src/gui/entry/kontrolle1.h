#pragma once

#include "gui/widgets/LineFileDialog.h"

class QCheckBox;
class QLabel;
class SectionBar;
class TextBox;

// The next check-up: dates and times of the next blood test and of the talk about its
// results, kept in termine.dat and written through the record set, so the welcome page's two
// appointment labels get their new captions at once.
class kontrolle1 : public LineFileDialog {
    Q_OBJECT
public:
    explicit kontrolle1(RecordSet& records, QWidget* parent = nullptr);

    void Termine_laden();

    QLabel* Label1 = nullptr;
    SectionBar* roLabel4 = nullptr; // "Termin: Blutabnahme"
    SectionBar* roLabel1 = nullptr; // "Termin: Besprechung"
    TextBox* txtBlutTermin = nullptr;
    TextBox* txtBlutUhrzeit = nullptr;
    TextBox* txtBesprechungTermin = nullptr;
    TextBox* txtBesprechungUhrzeit = nullptr;
    QCheckBox* Check_Hausarzt = nullptr;
};
