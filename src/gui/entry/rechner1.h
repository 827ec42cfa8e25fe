#pragma once

#include "gui/entry/CalculatorWindow.h"

class QPushButton;
class QRadioButton;

// The converter: glucose between mg/dl and mmol/l, HbA1c from a mean glucose and the mean
// plasma glucose from HbA1c. Each section computes when its button is pressed; a box that
// holds no number changes nothing, a result beyond the number range is reported as an overflow.
class rechner1 : public CalculatorWindow {
    Q_OBJECT
public:
    explicit rechner1(QWidget* parent = nullptr);

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    SectionBar* roLabel1 = nullptr;
    SectionBar* roLabel2 = nullptr;
    SectionBar* roLabel3 = nullptr;
    QLabel* Label1 = nullptr;          // "Ergebnis bitte ausgeben in:"
    QRadioButton* Option1_1 = nullptr; // "mg/dl"
    QRadioButton* Option1_0 = nullptr; // "mmol/l"
    TextBox* sevMG = nullptr;
    TextBox* sevMMOL = nullptr;
    TextBox* sevBlutzucker = nullptr;
    TextBox* sevHbA1c = nullptr;
    QLabel* Ergebnis_HbA1c = nullptr;
    QLabel* mittlere = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr; // "&Schließen"
};
