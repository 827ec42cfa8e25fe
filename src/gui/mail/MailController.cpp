/*
 * Carries out the main window's mail and update commands by passing them on to the composer page,
 * to modal windows or to the update check. Pieces of the SMTP dialogue flow from the page's signal
 * into one log, which showProtocol() displays and then empties. Both ways of checking for updates
 * share one UpdateCheck, made when first needed. When the updater has started, closing the program
 * is left to the main window.
 */
#include "gui/mail/MailController.h"

#include "base/mail/OnlineUpdate.h"
#include "base/mail/SmtpLog.h"
#include "gui/core/MainWindow.h"
#include "gui/mail/MailPage.h"
#include "gui/mail/UpdateCheck.h"
#include "gui/mail/frmLog.h"
#include "gui/mail/frmSMTP.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/Modal.h"

#include <QStringList>

// Main window and page are held by reference and must outlive this object.
MailController::MailController(MainWindow& main, MailPage& page, QObject* parent)
    : QObject(parent), m_main(main), m_page(page)
{
    setObjectName(QStringLiteral("mailController"));
    m_protocol = new SmtpLog(this);
    connect(&page, &MailPage::protocolPiece, m_protocol, &SmtpLog::prepend);
}

void MailController::showComposer()
{
    m_main.showTab(MainWindow::MailTab);
}

void MailController::openAccountWizard()
{
    openModal<frmSMTP>(m_main.window());
}

void MailController::manageAttachments()
{
    guarded([this] { m_page.manageAttachments(); }, ReportKind::Window, m_main.window());
}

void MailController::showProtocol()
{
    // The window works on the live log, so pieces arriving while it is open are in that log too
    // and go with the clear() below.
    openModal<frmLog>(m_main.window(), *m_protocol);
    // Closing the window ends this protocol; the next piece starts a new one.
    m_protocol->clear();
}

// The main window owns the object and m_updates only watches it: if it is deleted, the pointer
// turns null and the next call makes and connects a new one. While it lives the connection is made
// once, so one click starts one updater.
UpdateCheck* MailController::updates()
{
    if (!m_updates) {
        m_updates = new UpdateCheck(m_main.window());
        // "&Update starten": the updater, then every window closes.
        connect(m_updates, &UpdateCheck::startRequested, this, [this] {
            // A false from Updater_starten leaves all windows open.
            if (UpdateCheck::Updater_starten(m_main.window()))
                m_main.alle_Forms_entladen();
        });
    }
    return m_updates;
}

void MailController::Update_pruefen_automatisch()
{
    // Offline: nothing at all.
    if (Online_pruefen())
        updates()->pruefen(false);
}

void MailController::Update_pruefen()
{
    guarded(
        [this] {
            if (Online_pruefen())
                updates()->pruefen(true);
        },
        ReportKind::Box, m_main.window());
}

void MailController::Update_Modul_starten()
{
    const QString text = QStringList{QStringLiteral("Um das Update-Modul nun aufzurufen, wird das Programm"),
                                     QStringLiteral("für diesen Vorgang kurz geschlossen."),
                                     QString(),
                                     QStringLiteral("Wenn ein Update vorhanden ist, wird dieses direkt installiert"),
                                     QStringLiteral("und das Hauptprogramm wird anschließend wieder aufgerufen."),
                                     QString(),
                                     QStringLiteral("Soll das Update-Modul nun aufgerufen werden?")}
                             .join(QLatin1Char('\n'));
    // Anything but Yes leaves here with nothing started; "No" is the preset answer.
    if (Dialogs::instance().message(m_main.window(), Dialogs::Information, QStringLiteral("Online-Update"), text,
                                    Dialogs::Yes | Dialogs::No, Dialogs::No)
        != Dialogs::Yes)
        return;
    // Start first, close second: a failed start must not cost the user the running program.
    if (UpdateCheck::Updater_starten(m_main.window()))
        m_main.Programm_schliessen();
}
