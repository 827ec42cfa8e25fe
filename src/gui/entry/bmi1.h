#pragma once

#include "gui/widgets/DialogFrame.h"

#include <functional>

class QCheckBox;
class QLabel;
class RecordSet;
class QPushButton;
class SectionBar;
class TextBox;

// The body-mass index from the height typed here and the weight of the row last chosen in the
// weight list. The height can be kept in groesse.dat, read and written through the record set;
// kept, the index is computed at opening.
class bmi1 : public DialogFrame {
    Q_OBJECT
public:
    // gewicht gives the weight list's chosen weight ("n/v" while none was chosen); it is asked
    // at each calculation.
    bmi1(RecordSet& records, std::function<QString()> gewicht, QWidget* parent = nullptr);

    void Groesse_laden();
    // Writes groesse.dat, then computes; a failure is reported in the error box and the two
    // results keep what they showed. False when it failed.
    bool BMI_berechnen();

    QLabel* Label1 = nullptr;
    TextBox* bmi_groesse = nullptr;
    QCheckBox* xpCheck1 = nullptr;
    QPushButton* Command1 = nullptr;
    SectionBar* roLabel4 = nullptr;
    QLabel* Label4 = nullptr; // the index
    QLabel* Label6 = nullptr; // the weight class and its advice

private:
    RecordSet& m_records;
    std::function<QString()> m_gewicht;
};
