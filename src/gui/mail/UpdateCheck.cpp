/*
 * Fetches the version file, compares it with the program's own version and shows the result, and
 * also starts the separate updater program. pruefen() begins a download, whose finished signal
 * leads to auswerten(); that method picks the window or box and then emits finished(). m_manual
 * carries the kind of request from the start to the answer. The updater path and the download
 * options are shared by the whole process and not kept per object.
 */
#include "gui/mail/UpdateCheck.h"

#include "base/mail/CurlSupport.h"
#include "base/util/AppError.h"
#include "base/util/AppPaths.h"
#include "base/util/Shell.h"
#include "gui/widgets/Fehler.h"
#include "gui/mail/update_aktuell.h"
#include "gui/mail/update_vorhanden.h"
#include "gui/widgets/Dialogs.h"

#include <QFileInfo>
#include <QLabel>
#include <QWidget>

namespace {
QString g_updaterPath;

QString programTitle(QWidget* owner)
{
    const QString title = owner ? owner->windowTitle() : QString();
    return title.isEmpty() ? QStringLiteral("Glycora") : title;
}
} // namespace

// The owner widget is the QObject parent of this object, which in turn is the parent of the
// download, so destroying the owner ends all of them and nothing is deleted by hand.
UpdateCheck::UpdateCheck(QWidget* owner) : QObject(owner), m_owner(owner), m_download(new HttpDownload(this))
{
    setObjectName(QStringLiteral("UpdatePruefung"));
    connect(m_download, &HttpDownload::finished, this, &UpdateCheck::auswerten);
}

// Hands out a reference to the one shared set. A change takes effect with the next pruefen(),
// which works on a copy.
DownloadOptions& UpdateCheck::downloadOptions()
{
    static DownloadOptions options;
    return options;
}

QString UpdateCheck::updaterPath()
{
    return g_updaterPath.isEmpty() ? AppPaths::programFolder() + QStringLiteral("/update") : g_updaterPath;
}

void UpdateCheck::setUpdaterPath(const QString& path)
{
    g_updaterPath = path;
}

bool UpdateCheck::Updater_starten(QWidget* parent)
{
    const QString path = updaterPath();
    const QFileInfo info(path);
    // A relative path is refused, so the result does not depend on the current directory. isFile()
    // also rules out a folder of that name.
    if (!info.isAbsolute() || !info.isFile() || !info.isExecutable()) {
        Fehlerbox_anzeigen(AppError::FileNotFound,
                           QStringLiteral("Das Update-Programm „%1“ wurde nicht gefunden.").arg(path), parent);
        return false;
    }
    if (!Shell::instance().startProgram(info.absoluteFilePath(), {})) {
        Fehlerbox_anzeigen(AppError::PathFileAccess,
                           QStringLiteral("Das Update-Programm „%1“ konnte nicht gestartet werden.").arg(path), parent);
        return false;
    }
    return true;
}

bool UpdateCheck::isBusy() const
{
    return m_download->isBusy();
}

void UpdateCheck::pruefen(bool manual)
{
    if (m_download->isBusy()) {
        // A running manual check stays manual when an automatic request arrives, while a running
        // automatic one becomes manual as soon as the user asks.
        m_manual = m_manual || manual;
        return;
    }
    m_manual = manual;
    // Works on a copy, so the CA file filled in below does not stick in the shared options.
    DownloadOptions options = downloadOptions();
    if (options.caFile.isEmpty())
        options.caFile = CurlSupport::extraCaFile();
    m_download->start(Versionsdatei_Adresse(), options);
}

void UpdateCheck::auswerten(const DownloadResult& result)
{
    const UpdateAnswer answer = Versionsdatei_auswerten(result, Version::own());
    const QString title = programTitle(m_owner);
    guarded(
        [&] {
            switch (answer.kind) {
            case UpdateAnswer::NewVersion:
                // The window is kept and reused. The QPointer turns null if it has been destroyed,
                // and a new one is built then; connecting only at creation keeps startRequested
                // from firing several times per click.
                if (!m_vorhanden) {
                    m_vorhanden = new update_vorhanden(m_owner);
                    connect(m_vorhanden, &update_vorhanden::startRequested, this, &UpdateCheck::startRequested);
                }
                m_vorhanden->setVersion(answer.version);
                m_vorhanden->show();
                m_vorhanden->raise();
                break;
            case UpdateAnswer::Current:
                if (m_manual) {
                    if (!m_aktuell)
                        m_aktuell = new update_aktuell(m_owner);
                    m_aktuell->show();
                    m_aktuell->raise();
                }
                break;
            case UpdateAnswer::NotAVersion:
                if (m_manual)
                    Dialogs::instance().message(
                        m_owner, Dialogs::Information, title,
                        QStringLiteral("Die Versionsdatei des Update-Servers enthält keine "
                                       "gültige Versionsnummer. Es wird kein Update angeboten."));
                break;
            case UpdateAnswer::TooLarge:
                if (m_manual)
                    Dialogs::instance().message(
                        m_owner, Dialogs::Information, title,
                        QStringLiteral("Die Versionsdatei des Update-Servers ist viel zu groß "
                                       "und wurde nicht gelesen. Es wird kein Update angeboten."));
                break;
            case UpdateAnswer::DownloadFailed:
                Dialogs::instance().message(m_owner, Dialogs::Critical, title,
                                            QStringLiteral("Fehler beim Download: Entweder existiert die URL nicht, "
                                                           "oder Sie haben einen ungültigen Dateinamen angegeben!\n")
                                                + answer.detail);
                break;
            }
        },
        ReportKind::Box, m_owner);
    // Reset before the signal goes out: a slot of finished() may call pruefen(true) directly, and
    // a reset after it would wipe out the flag of that new check.
    m_manual = false;
    emit finished();
}
