#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>

// Colours are stored the classic way, 0x00BBGGRR (red in the low byte); a value whose top byte
// is 0x80 names a system colour by index (0x8000000F is the button face).
QColor oleColour(quint32 value);

// A widget that paints a two-colour gradient over its whole area (the dialogs' footer).
// A bold Verdana 9 caption centred on a left-to-right gradient: the section bars and page
// headers of the dialogs.
class SectionBar : public QLabel {
    Q_OBJECT
public:
    SectionBar(const QString& text, const QColor& from, const QColor& to, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_from;
    QColor m_to;
};

class GradientFooter : public QWidget {
    Q_OBJECT
public:
    explicit GradientFooter(QWidget* parent = nullptr);

    // mode 1: colour1 at the top, colour2 at the bottom; mode 0: left to right;
    // any other mode paints no gradient.
    void setGradient(const QColor& colour1, const QColor& colour2, int mode);
    QColor colour1() const { return m_colour1; }
    QColor colour2() const { return m_colour2; }
    int mode() const { return m_mode; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour1;
    QColor m_colour2;
    int m_mode = -1;
};

// Fills the target's whole area with a gradient from colour1 to colour2 (0x00BBGGRR or system
// colours); mode 1 top to bottom, 0 left to right. The gradient stays on the target and follows
// its size on every repaint. A GradientFooter takes it directly; any other widget gets it painted
// under its own content.
void Verlauf_zeichnen(QWidget* target, quint32 colour1, quint32 colour2, int mode);

// A 0..65535 colour channel in a signed 16-bit field with the same bits: below 32768 unchanged,
// otherwise minus 65536 (65280 -> -256). Error 6 when the value does not fit that way.
qint16 Farbe16(qint32 v);
