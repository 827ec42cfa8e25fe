#pragma once

#include "gui/entry/CalculatorWindow.h"

class QRadioButton;

// The daily calorie need from sex and weight; recomputed on every change, no button to press.
class kalorien1 : public CalculatorWindow {
    Q_OBJECT
public:
    explicit kalorien1(QWidget* parent = nullptr);

    // The result from the weight box and the factor; a weight that is no number keeps the last
    // result, which the label shows again.
    void Neu_berechnen();
    double faktor() const { return m_faktor; }

    SectionBar* roLabel1 = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton* Opt_weiblich = nullptr;
    QRadioButton* Opt_maennlich = nullptr;
    TextBox* sevGewicht = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;

private:
    double m_faktor = 0.9;
    double m_ergebnis = 0;
};
