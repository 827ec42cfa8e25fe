#pragma once

#include "base/entry/Rechner.h"
#include "gui/entry/CalculatorWindow.h"

// Bread or carbohydrate units from grams of carbohydrate or from kilocalories. The two boxes
// are linked: typing in one writes the other and the result, never the box being typed in,
// so "2," stays as typed on the way to "2,5". A box that holds no number changes nothing.
class UnitCalculatorWindow : public CalculatorWindow {
    Q_OBJECT
public:
    SectionBar* roLabel1 = nullptr;
    QLabel* Label1 = nullptr;
    TextBox* sevKCAL = nullptr;     // grams of carbohydrate
    TextBox* sevKalorien = nullptr; // kilocalories
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;

protected:
    UnitCalculatorWindow(const QString& objectName, const QString& caption, const QString& heading,
                         const Rechner::Einheit& einheit, QWidget* parent);

private:
    void grammGeaendert();
    void kalorienGeaendert();
    void schreiben(TextBox* box, const QString& text);

    Rechner::Einheit m_einheit;
    bool m_schreibt = false;
};

// Bread units (BE, 12 g of carbohydrate).
class be_rechner : public UnitCalculatorWindow {
    Q_OBJECT
public:
    explicit be_rechner(QWidget* parent = nullptr);
};

// Carbohydrate units (KE / KHE, 10 g of carbohydrate).
class ke_berechnen : public UnitCalculatorWindow {
    Q_OBJECT
public:
    explicit ke_berechnen(QWidget* parent = nullptr);
};
