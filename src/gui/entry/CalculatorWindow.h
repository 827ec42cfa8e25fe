#pragma once

#include "gui/widgets/DialogFrame.h"

class QLabel;
class SectionBar;
class TextBox;

// The frame the calculator windows share: a small fixed tool window without a task-bar entry,
// centred, closed by Esc or its close box; a gradient heading and the grey disclaimer line.
class CalculatorWindow : public DialogFrame {
    Q_OBJECT
public:
    CalculatorWindow(const QString& objectName, const QString& caption, int widthTwips, int heightTwips,
                     QWidget* parent);

protected:
    SectionBar* ueberschrift(const QString& name, const QString& text);
    // "Es wird keine Garantie auf Genauigkeit übernommen.", grey and right-aligned.
    QLabel* hinweisGarantie();
    // A number box with centred text; a "." typed or pasted becomes the decimal comma.
    TextBox* zahlenfeld(const QString& name);
    // The green result label, 18 pt bold and centred.
    QLabel* ergebnisLabel(const QString& name);
    QLabel* label(const QString& name, const QString& text, bool bold = false);
};
