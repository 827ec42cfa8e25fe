/*
 * Runs the standard dialogs and modal windows on Qt and translates between the program's button
 * flags and Qt's. Each call first sets the override pointers aside for as long as its dialog runs;
 * message boxes and modal windows also get a filter that places them when they are shown. Callers
 * reach the implementation through Dialogs::instance(), which returns the installed object or else
 * the static Qt one.
 */
#include "gui/widgets/Dialogs.h"

#include "gui/widgets/Placement.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// Centres a dialog as it is shown: over its owner's window when that is shown, else on the
// screen. A dialog the caller placed itself keeps its place. The message box learns its size
// only while it handles the show event, so the event is handled first and the box placed then,
// before it reaches the screen.
class PlaceOnShow : public QObject {
public:
    PlaceOnShow(QWidget* dialog, QWidget* owner) : m_dialog(dialog), m_owner(owner)
    {
        dialog->installEventFilter(this);
    }
    ~PlaceOnShow() override
    {
        if (m_dialog) // a dialog closed with WA_DeleteOnClose is gone already
            m_dialog->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // While m_busy is set, the event is the one sent again below; letting it through here is
        // what brings it to the dialog and prevents endless recursion.
        if (watched != m_dialog || event->type() != QEvent::Show || m_busy)
            return false;
        // Must be read before the event is handled, because a dialog may position itself while
        // handling it.
        const bool placedByCaller = m_dialog->testAttribute(Qt::WA_Moved);
        m_busy = true;
        QCoreApplication::sendEvent(m_dialog, event);
        m_busy = false;
        if (!placedByCaller)
            centreOver(m_dialog, m_owner);
        // The dialog has already handled this event through sendEvent, so the original delivery
        // stops here; otherwise it would be handled twice.
        return true;
    }

private:
    QPointer<QWidget> m_dialog;
    QPointer<QWidget> m_owner;
    bool m_busy = false;
};

class QtDialogs : public Dialogs {
public:
    int message(QWidget* parent, Icon icon, const QString& title, const QString& text, int buttons,
                int defaultButton) override
    {
        // Used in both directions: flags to Qt buttons before the box runs, and the pressed button
        // back to a flag afterwards. A new Button value needs a row here, or it is ignored.
        static const QPair<int, QMessageBox::StandardButton> map[] = {
            {Ok, QMessageBox::Ok},        {Cancel, QMessageBox::Cancel}, {Yes, QMessageBox::Yes},
            {No, QMessageBox::No},        {Retry, QMessageBox::Retry},   {Abort, QMessageBox::Abort},
            {Ignore, QMessageBox::Ignore}};
        const NormalPointer pointer;
        QMessageBox box(parent);
        // Declared after the box so that it is destroyed first and takes its filter off a living
        // box.
        const PlaceOnShow place(&box, parent);
        box.setWindowTitle(title);
        box.setText(text);
        switch (icon) {
        case Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        default:
            break;
        }
        QMessageBox::StandardButtons std;
        // The flags are a mask: Yes | No is 0x4 | 0x8 = 0xC, which picks exactly those two rows.
        for (const auto& [ours, qt] : map)
            if (buttons & ours)
                std |= qt;
        box.setStandardButtons(std);
        // Compared for equality, so this is one flag and not a mask; NoButton matches no row and
        // leaves the choice to Qt.
        for (const auto& [ours, qt] : map)
            if (defaultButton == ours)
                box.setDefaultButton(qt);
        const int pressed = box.exec();
        for (const auto& [ours, qt] : map)
            if (pressed == qt)
                return ours;
        // Reached when the result matches no row. The mildest offered answer is taken: with Yes |
        // No that is No, with Ok alone it is Ok.
        return (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
    }
    QString openFileName(QWidget* p, const QString& c, const QString& d, const QString& f) override
    {
        const NormalPointer pointer;
        // Qt returns an empty string when the user cancels; the same holds for the two functions
        // below.
        return QFileDialog::getOpenFileName(p, c, d, f);
    }
    QString saveFileName(QWidget* p, const QString& c, const QString& d, const QString& f) override
    {
        const NormalPointer pointer;
        return QFileDialog::getSaveFileName(p, c, d, f);
    }
    QString existingDirectory(QWidget* p, const QString& c, const QString& d) override
    {
        const NormalPointer pointer;
        return QFileDialog::getExistingDirectory(p, c, d);
    }
    std::optional<QColor> color(QWidget* p, const QColor& initial, const QString& title) override
    {
        const NormalPointer pointer;
        const QColor c = QColorDialog::getColor(initial, p, title);
        // Qt reports a cancelled choice as an invalid colour.
        if (!c.isValid())
            return std::nullopt;
        return c;
    }
    std::optional<QFont> font(QWidget* p, const QFont& initial, const QString& title) override
    {
        const NormalPointer pointer;
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, p, title);
        // On cancel Qt hands back the initial font, so only the flag tells a cancel from choosing
        // the same font again.
        if (!ok)
            return std::nullopt;
        return f;
    }
    bool printDialog(QWidget* p, QPrinter* printer) override
    {
        const NormalPointer pointer;
        QPrintDialog dlg(printer, p);
        return dlg.exec() == QDialog::Accepted;
    }
    // The dialog must not be null, as its parent is read for the placement. It may delete itself
    // on closing; the filter object copes with that.
    int exec(QDialog* dialog) override
    {
        const NormalPointer pointer;
        const PlaceOnShow place(dialog, dialog->parentWidget());
        return dialog->exec();
    }
};

QtDialogs g_qtDialogs;
Dialogs* g_current = nullptr;

} // namespace

NormalPointer::NormalPointer()
{
    // Each cursor is copied before it is popped, since the pointer refers to Qt's own stack entry.
    // A nested NormalPointer finds the stack empty and changes nothing.
    while (const QCursor* cursor = QGuiApplication::overrideCursor()) {
        m_setAside.append(*cursor);
        QGuiApplication::restoreOverrideCursor();
    }
}

NormalPointer::~NormalPointer()
{
    // Pushed back outermost first: with A below B the list holds B, A, so A is set before B and B
    // is on top again.
    for (auto it = m_setAside.crbegin(); it != m_setAside.crend(); ++it)
        QGuiApplication::setOverrideCursor(*it);
}

Dialogs& Dialogs::instance()
{
    return g_current ? *g_current : static_cast<Dialogs&>(g_qtDialogs);
}

void Dialogs::install(Dialogs* dialogs)
{
    // The object must outlive its use here, or be replaced by install(nullptr) before it goes.
    g_current = dialogs;
}
