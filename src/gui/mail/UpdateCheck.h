#pragma once

#include "base/mail/OnlineUpdate.h"
#include "gui/mail/update_aktuell.h"
#include "gui/mail/update_vorhanden.h"

#include <QObject>
#include <QPointer>

class HttpDownload;

// The update check of the main window: fetches the version file on a worker thread and shows
// the result modeless, owned by the main window. The automatic check shows only a newer
// version (and a failed download); the manual check also says when there is none or when
// the server's file holds no version.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    explicit UpdateCheck(QWidget* owner);

    // Starts a check; while one runs, a manual request only makes it answer as the manual one.
    void pruefen(bool manual);
    bool isBusy() const;

    update_vorhanden* vorhanden() const { return m_vorhanden; }
    update_aktuell* aktuell() const { return m_aktuell; }

    // The updater: "update" in the program folder unless a test set another path.
    static QString updaterPath();
    static void setUpdaterPath(const QString& path);
    // Starts the updater through the Shell seam; false after an error box (missing or not
    // startable), and the program stays open.
    static bool Updater_starten(QWidget* parent);

    // Time-outs and size limit of the download (tests shorten them).
    static DownloadOptions& downloadOptions();

signals:
    void finished();       // a check ended, after its window or box
    void startRequested(); // "&Update starten" in update_vorhanden

private:
    void auswerten(const DownloadResult& result);

    QWidget* m_owner;
    HttpDownload* m_download;
    bool m_manual = false;
    QPointer<update_vorhanden> m_vorhanden;
    QPointer<update_aktuell> m_aktuell;
};
