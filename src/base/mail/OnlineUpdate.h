#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "base/util/WorkerJob.h"

#include <optional>

// Versions as major.minor.revision, compared as numbers (4.0.10 is newer than 4.0.9).
struct Version {
    quint32 major = 0;
    quint32 minor = 0;
    quint32 revision = 0;

    // "4.1.0": three whole numbers of at most nine digits, nothing else but blanks around.
    static std::optional<Version> parse(const QString& text);
    // The program's own version.
    static Version own();
    QString text() const;

    friend auto operator<=>(const Version&, const Version&) = default;
};

// The update description file's line 1 (at CR LF or LF, without a leading byte-order mark),
// decoded as Windows-1252 unless it is UTF-8.
QString Versionsdatei_Zeile1(const QByteArray& body);

// Where the version file lies: "https://" + Hersteller_Webadresse + "/update/gly2013.ini".
QString Versionsdatei_Adresse();
// Tests: another address; "" goes back to the maker's.
void setVersionsdatei_Adresse(const QString& url);

// True when the machine has a network connection: an interface other than loopback that is
// up and has an address. Tests fix the answer.
bool Online_pruefen();
void setOnlineOverride(std::optional<bool> online);

struct DownloadResult {
    enum Status { Ok, HttpError, NetworkError, TooLarge, TimedOut, Cancelled };
    Status status = Ok;
    int httpCode = 0;
    QByteArray body;
    QString detail; // German reason when not Ok
};

struct DownloadOptions {
    qint64 maxBytes = 64 * 1024; // the version file is a few bytes
    int connectTimeoutSeconds = 10;
    int totalTimeoutSeconds = 20;
    int maxRedirects = 5;
    QString caFile;
};

// A download into memory over libcurl on a worker thread: http and https only (redirects
// too), certificates verified, timeouts and a size limit. finished() arrives on the owner's
// thread.
class HttpDownload : public QObject {
    Q_OBJECT
public:
    explicit HttpDownload(QObject* parent = nullptr);
    ~HttpDownload() override; // cancels and waits

    bool start(const QString& url, const DownloadOptions& options = {});
    bool isBusy() const { return m_job.isBusy(); }

signals:
    void finished(const DownloadResult& result);

private:
    WorkerJob m_job{this};
};

// What a finished download means for the update check.
struct UpdateAnswer {
    enum Kind {
        NewVersion,     // line 1 is a newer version: offer it
        Current,        // the same or an older version
        NotAVersion,    // line 1 is no version (an error page, a damaged file): offer nothing
        TooLarge,       // far bigger than a version file: offer nothing
        DownloadFailed, // no file (HTTP error, no connection, time-out)
    };
    Kind kind = DownloadFailed;
    QString version; // line 1, for NewVersion
    QString detail;  // German reason for DownloadFailed
};
UpdateAnswer Versionsdatei_auswerten(const DownloadResult& download, const Version& own);
