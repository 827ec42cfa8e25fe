/*
 * Turns stored colour numbers into QColor and paints two-colour gradients behind widgets.
 * Verlauf_zeichnen resolves both colours once and then takes one of two ways: a GradientFooter
 * keeps them in its members and paints itself, while any other widget gets them as dynamic
 * properties that a shared event filter reads at each paint. Both ways end in paintGradient.
 * SectionBar draws its own left-to-right gradient under a label, and Farbe16 converts a channel
 * value to signed 16 bits.
 */
#include "gui/widgets/Draw.h"

#include "base/util/AppError.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QPointer>

namespace {

// System colour indices of the classic desktop, mapped to the palette role that plays the part.
QColor systemColour(quint32 index)
{
    // Read anew on each call, so the result follows the palette in force at that moment.
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 0:
        return pal.color(QPalette::Button); // scroll bar
    case 1:
        return pal.color(QPalette::Dark); // desktop
    case 2:
        return pal.color(QPalette::Highlight); // active caption
    case 3:
        return pal.color(QPalette::Mid); // inactive caption
    case 4:
        return pal.color(QPalette::Window); // menu
    case 5:
        return pal.color(QPalette::Base); // window
    case 6:
        return pal.color(QPalette::Shadow); // window frame
    case 7:
        return pal.color(QPalette::WindowText); // menu text
    case 8:
        return pal.color(QPalette::Text); // window text
    case 9:
        return pal.color(QPalette::HighlightedText); // caption text
    case 10:
        return pal.color(QPalette::Window); // active border
    case 11:
        return pal.color(QPalette::Window); // inactive border
    case 12:
        return pal.color(QPalette::Dark); // application workspace
    case 13:
        return pal.color(QPalette::Highlight); // highlight
    case 14:
        return pal.color(QPalette::HighlightedText); // highlight text
    case 15:
        return pal.color(QPalette::Button); // button face
    case 16:
        return pal.color(QPalette::Dark); // button shadow
    case 17:
        return pal.color(QPalette::Disabled, QPalette::Text); // grey text
    case 18:
        return pal.color(QPalette::ButtonText); // button text
    case 19:
        return pal.color(QPalette::Disabled, QPalette::WindowText); // inactive caption text
    case 20:
        return pal.color(QPalette::Light); // button highlight
    case 21:
        return pal.color(QPalette::Shadow); // 3D dark shadow
    case 22:
        return pal.color(QPalette::Midlight); // 3D light
    case 23:
        return pal.color(QPalette::ToolTipText); // info text
    case 24:
        return pal.color(QPalette::ToolTipBase); // info background
    case 26:
        return pal.color(QPalette::Link); // hot-tracked item
    case 27:
        return pal.color(QPalette::Highlight); // caption gradient, active
    case 28:
        return pal.color(QPalette::Mid); // caption gradient, inactive
    case 29:
        return pal.color(QPalette::Highlight); // menu highlight
    case 30:
        return pal.color(QPalette::Window); // menu bar
    // Index 25 has no case above and ends here too.
    default:
        return QColor(0, 0, 0); // unknown index: black, as the desktop gives
    }
}

void paintGradient(QPainter& painter, const QRect& rect, const QColor& c1, const QColor& c2, int mode)
{
    if (mode != 0 && mode != 1)
        return;
    // Only one coordinate differs between the two end points, so the colour changes purely
    // downwards (mode 1) or purely to the right (mode 0).
    QLinearGradient gradient(rect.topLeft(), mode == 1 ? rect.bottomLeft() : rect.topRight());
    gradient.setColorAt(0, c1);
    gradient.setColorAt(1, c2);
    painter.fillRect(rect, gradient);
}

// Names of the dynamic properties that carry a gradient on its target; writer and filter must use
// the same ones.
const char* const kColour1 = "gradientColour1";
const char* const kColour2 = "gradientColour2";
const char* const kMode = "gradientMode";

// Paints a stored gradient under the content of widgets that are not GradientFooters.
class GradientPainter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Runs before the widget's own paintEvent. The painter ends with this block, so it is
        // closed before the widget opens its own, and the current rect makes the gradient follow a
        // resize.
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            QPainter painter(w);
            paintGradient(painter, w->rect(), w->property(kColour1).value<QColor>(),
                          w->property(kColour2).value<QColor>(), w->property(kMode).toInt());
        }
        // Never swallows the event: the widget still has to draw its content over the gradient.
        return false;
    }
};

GradientPainter* gradientPainter()
{
    // One filter serves all targets, since the gradient data lives on each widget. The application
    // owns it; when that is destroyed the QPointer turns null, and a later application gets a new
    // filter.
    static QPointer<GradientPainter> painter;
    if (!painter)
        painter = new GradientPainter(QCoreApplication::instance());
    return painter;
}

} // namespace

QColor oleColour(quint32 value)
{
    // 0x8000000F has the top byte 0x80 and gives index 15, the button face. With any other top
    // byte that byte is ignored: 0x00A2E7FF becomes red 255, green 231, blue 162.
    if ((value >> 24) == 0x80)
        return systemColour(value & 0xFFFFFF);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

GradientFooter::GradientFooter(QWidget* parent) : QWidget(parent)
{
    // With the attribute off, Qt paints the background before paintEvent. That matters while no
    // gradient is set (mode -1) or the mode is unknown, as paintEvent then draws nothing.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void GradientFooter::setGradient(const QColor& colour1, const QColor& colour2, int mode)
{
    m_colour1 = colour1;
    m_colour2 = colour2;
    m_mode = mode;
    update();
}

void GradientFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintGradient(painter, rect(), m_colour1, m_colour2, m_mode);
}

void Verlauf_zeichnen(QWidget* target, quint32 colour1, quint32 colour2, int mode)
{
    // A null target is an error for the caller to handle, not a silent no-op.
    if (!target)
        throw AppError(AppError::InvalidCall);
    // System colours are taken now, as the drawing is kept.
    const QColor c1 = oleColour(colour1);
    const QColor c2 = oleColour(colour2);
    if (auto* footer = qobject_cast<GradientFooter*>(target)) {
        footer->setGradient(c1, c2, mode);
        return;
    }
    // The mode property also marks that the filter is installed, so it has to be tested before the
    // properties are written. Later calls only change the values.
    const bool first = !target->property(kMode).isValid();
    target->setProperty(kColour1, c1);
    target->setProperty(kColour2, c2);
    target->setProperty(kMode, mode);
    if (first)
        target->installEventFilter(gradientPainter());
    // Changing a dynamic property does not repaint by itself.
    target->update();
}

qint16 Farbe16(qint32 v)
{
    // 32767 stays as it is, 32768 becomes -32768 and 65535 becomes -1. Negative input passes
    // unchanged down to -32768; anything below that throws.
    const qint32 r = v < 32768 ? v : v - 65536;
    if (r < -32768 || r > 32767)
        throw AppError(AppError::Overflow);
    return qint16(r);
}

SectionBar::SectionBar(const QString& text, const QColor& from, const QColor& to, QWidget* parent)
    : QLabel(text, parent), m_from(from), m_to(to)
{
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(9);
    f.setBold(true);
    setFont(f);
    // Keeps Qt from treating a caption that looks like markup as rich text.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
}

void SectionBar::paintEvent(QPaintEvent* event)
{
    {
        // The inner block destroys this painter before QLabel opens its own, as a widget can have
        // only one active painter at a time. The order also matters: the gradient first, then the
        // text over it.
        QPainter p(this);
        QLinearGradient g(rect().topLeft(), rect().topRight());
        g.setColorAt(0, m_from);
        g.setColorAt(1, m_to);
        p.fillRect(rect(), g);
    }
    QLabel::paintEvent(event);
}
