// The main window's entries into mail and the online update.
#include "gui/core/Form1.h"

#include "base/mail/OnlineUpdate.h"
#include "gui/widgets/Fehler.h"
#include "gui/mail/MailPage.h"
#include "gui/mail/UpdatePruefung.h"
#include "gui/mail/frmSMTP.h"
#include "gui/widgets/Dialogs.h"

#include <QStringList>
#include <QTabWidget>

void Form1::E_Mail_schreiben()
{
    sevTabStrip1->setCurrentWidget(mailPage);
}

void Form1::Mailkonto_einrichten()
{
    guarded([this] {
        frmSMTP wizard(this);
        Dialogs::instance().exec(&wizard);
    }, ReportKind::Window, this);
}

void Form1::Anlagen_verwalten()
{
    guarded([this] { mailPage->Anlagen_verwalten(); }, ReportKind::Window, this);
}

void Form1::Protokoll_anzeigen()
{
    guarded([this] { mailPage->Protokoll_anzeigen(); }, ReportKind::Window, this);
}

// Made on the first call and kept, so startRequested is connected once; connecting on each call
// would start the updater several times for one click.
UpdatePruefung* Form1::updates()
{
    if (!updatePruefung) {
        updatePruefung = new UpdatePruefung(this);
        // "&Update starten": the updater, then every window closes.
        connect(updatePruefung, &UpdatePruefung::startRequested, this, [this] {
            // The windows close only when Updater_starten returns true; after a false the program
            // stays open as it was.
            if (UpdatePruefung::Updater_starten(this))
                alle_Forms_entladen();
        });
    }
    return updatePruefung;
}

void Form1::Update_pruefen_automatisch()
{
    // Offline: nothing at all.
    if (Online_pruefen())
        updates()->pruefen(false);
}

void Form1::Update_pruefen()
{
    guarded([this] {
        if (Online_pruefen())
            updates()->pruefen(true);
    }, ReportKind::Box, this);
}

void Form1::Update_Modul_starten()
{
    // Each entry is one line of the box, and the two empty entries become blank lines: seven
    // entries, joined by six line breaks, show as three paragraphs of two, two and one lines.
    const QString text = QStringList{QStringLiteral("Um das Update-Modul nun aufzurufen, wird das Programm"),
                                     QStringLiteral("für diesen Vorgang kurz geschlossen."),
                                     QString(),
                                     QStringLiteral("Wenn ein Update vorhanden ist, wird dieses direkt installiert"),
                                     QStringLiteral("und das Hauptprogramm wird anschließend wieder aufgerufen."),
                                     QString(),
                                     QStringLiteral("Soll das Update-Modul nun aufgerufen werden?")}
                             .join(QLatin1Char('\n'));
    // "No" is the preset button, and every answer except Yes returns here, before the updater is
    // touched.
    if (Dialogs::instance().message(this, Dialogs::Information, QStringLiteral("Online-Update"), text,
                                    Dialogs::Yes | Dialogs::No, Dialogs::No)
        != Dialogs::Yes)
        return;
    // The updater has to be started first, since nothing here could start it once the program is
    // closing. If the start reports false, the program keeps running.
    if (UpdatePruefung::Updater_starten(this))
        Programm_schliessen();
}
