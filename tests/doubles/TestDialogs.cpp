/*
 * Stands in for the program's dialogs during tests. A TestDialogs puts itself in place of the
 * current Dialogs instance, answers from queues and handlers that the test filled beforehand, and
 * records message boxes, modal windows and print requests for later checks. UnscriptedDialogs
 * answers as if the user had closed the window, and reports each call through unscripted().
 */
#include "TestDialogs.h"

#include <QDialog>
#include <QTest>

// The previous instance is read before install() replaces it; afterwards instance() would yield
// this object.
TestDialogs::TestDialogs() : m_before(&Dialogs::instance())
{
    Dialogs::install(this);
}

TestDialogs::~TestDialogs()
{
    // Restores only while this object is still the installed one, so a double installed later is
    // not pushed out.
    if (&Dialogs::instance() == this)
        Dialogs::install(m_before);
}

int TestDialogs::message(QWidget*, Icon icon, const QString& title, const QString& text, int buttons, int)
{
    messages.append({icon, title, text, buttons});
    // A queued answer is returned as it is, without checking that the button was offered.
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    if (buttons & Ok)
        return Ok;
    if (buttons & Yes)
        return Yes;
    // Tries the bits from the lowest up, so of several remaining buttons the one with the smallest
    // value wins.
    for (int b = 1; b <= Ignore; b <<= 1)
        if (buttons & b)
            return b;
    return Ok;
}

QString TestDialogs::openFileName(QWidget*, const QString&, const QString&, const QString&)
{
    // Open, save and folder dialogs draw from the same queue, so names must be queued in the order
    // the dialogs appear. An empty queue gives a null string, like a cancelled dialog.
    return m_fileNames.isEmpty() ? QString() : m_fileNames.takeFirst();
}

QString TestDialogs::saveFileName(QWidget*, const QString&, const QString&, const QString&)
{
    return m_fileNames.isEmpty() ? QString() : m_fileNames.takeFirst();
}

QString TestDialogs::existingDirectory(QWidget*, const QString&, const QString&)
{
    return m_fileNames.isEmpty() ? QString() : m_fileNames.takeFirst();
}

std::optional<QColor> TestDialogs::color(QWidget*, const QColor&, const QString&)
{
    // An empty queue and a queued nullopt look the same to the caller: no colour chosen.
    return m_colors.isEmpty() ? std::nullopt : m_colors.takeFirst();
}

std::optional<QFont> TestDialogs::font(QWidget*, const QFont&, const QString&)
{
    return m_fonts.isEmpty() ? std::nullopt : m_fonts.takeFirst();
}

bool TestDialogs::printDialog(QWidget*, QPrinter*)
{
    ++printDialogs;
    return m_printAccepted;
}

int TestDialogs::exec(QDialog* dialog)
{
    execs.append(dialog->objectName());
    for (int i = 0; i < m_handlers.size(); ++i) {
        if (m_handlers[i].first == dialog->objectName()) {
            // Taken out before it runs, so a handler serves one window; two for the same name are
            // used in the order they were added.
            ExecHandler handler = m_handlers.takeAt(i).second;
            // -1 marks "not closed yet", since Rejected is 0 and Accepted is 1. If the handler
            // clicks a button that accepts, result() is 1 and its return value is ignored; if it
            // only returns 1, done(1) closes the window below.
            dialog->setResult(-1);
            dialog->show();
            const int fromHandler = handler(dialog);
            // A handler that clicked a closing button has set the result already.
            const int result = dialog->result() != -1 ? dialog->result() : fromHandler;
            if (dialog->isVisible())
                dialog->done(result);
            return result;
        }
    }
    // Showing first lets the window go through its show and reject handling even without a
    // handler.
    dialog->show();
    dialog->reject();
    return QDialog::Rejected;
}

namespace {

void unscripted(const QString& what)
{
    const QByteArray text =
        (what + QStringLiteral(" came up with no TestDialogs to answer it: it would wait for a user who is not there"))
            .toLocal8Bit();
    // qFail needs a running test; outside one the message only goes to the log.
    if (QTest::currentTestFunction())
        QTest::qFail(text.constData(), __FILE__, __LINE__);
    else
        qCritical("%s", text.constData());
}

} // namespace

int UnscriptedDialogs::message(QWidget*, Icon, const QString& title, const QString& text, int buttons, int)
{
    unscripted(QStringLiteral("The message box „%1“ („%2“)").arg(title, text));
    // Prefers the button that declines: Yes and No give No, Ok and Cancel give Cancel. Cancel is
    // also the answer when none of the three is offered.
    for (const int closing : {Cancel, No, Ok})
        if (buttons & closing)
            return closing;
    return Cancel;
}

QString UnscriptedDialogs::openFileName(QWidget*, const QString& caption, const QString&, const QString&)
{
    unscripted(QStringLiteral("The file dialog „%1“").arg(caption));
    return QString();
}

QString UnscriptedDialogs::saveFileName(QWidget*, const QString& caption, const QString&, const QString&)
{
    unscripted(QStringLiteral("The file dialog „%1“").arg(caption));
    return QString();
}

QString UnscriptedDialogs::existingDirectory(QWidget*, const QString& caption, const QString&)
{
    unscripted(QStringLiteral("The folder dialog „%1“").arg(caption));
    return QString();
}

std::optional<QColor> UnscriptedDialogs::color(QWidget*, const QColor&, const QString& title)
{
    unscripted(QStringLiteral("The colour dialog „%1“").arg(title));
    return std::nullopt;
}

std::optional<QFont> UnscriptedDialogs::font(QWidget*, const QFont&, const QString& title)
{
    unscripted(QStringLiteral("The font dialog „%1“").arg(title));
    return std::nullopt;
}

bool UnscriptedDialogs::printDialog(QWidget*, QPrinter*)
{
    unscripted(QStringLiteral("The printer dialog"));
    return false;
}

int UnscriptedDialogs::exec(QDialog* dialog)
{
    // The window is never shown; its name and title go into the message so the missing handler can
    // be found.
    unscripted(QStringLiteral("The modal window „%1“ („%2“)").arg(dialog->objectName(), dialog->windowTitle()));
    return QDialog::Rejected;
}
