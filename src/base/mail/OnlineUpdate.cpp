/*
 * Downloads a version file with libcurl and decides from its first line whether a newer program
 * version is on offer. HttpDownload::start() hands the blocking download() to a WorkerJob, whose
 * result goes out through the finished signal. Versionsdatei_auswerten() then turns such a result
 * and the program's own version into an UpdateAnswer. Two globals can replace the address and the
 * online test, and they stay in force until set again.
 */
#include "base/mail/OnlineUpdate.h"

#include "base/core/Settings.h"
#include "base/mail/CurlSupport.h"
#include "base/util/TextFile.h"

#include <QFile>
#include <QStringDecoder>

#include <curl/curl.h>

#include <ifaddrs.h>
#include <net/if.h>

namespace {

QString g_versionUrl;
// Without a value the network interfaces are asked; true or false is returned as it is.
std::optional<bool> g_online;

// Nine digits are at most 999,999,999, which fits in 32 bits, so the sum cannot overflow. Signs,
// blanks and empty text are refused, and the target is then left alone.
bool parseNumber(QStringView text, quint32* out)
{
    if (text.isEmpty() || text.size() > 9)
        return false;
    quint32 v = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    *out = v;
    return true;
}

// Shared by both curl callbacks and download(), on whose stack it lives during the transfer.
// tooLarge records why a callback stopped, which the curl error code alone does not tell.
struct Sink {
    QByteArray body;
    qint64 limit = 0;
    bool tooLarge = false;
    const WorkerJob::Control* control = nullptr;
};

size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const qint64 n = qint64(size * count);
    // A body of exactly the limit is still accepted. Counting here also covers servers that
    // announce no length.
    if (sink->body.size() + n > sink->limit) {
        sink->tooLarge = true;
        return 0; // ends the transfer
    }
    sink->body.append(data, qsizetype(n));
    return size_t(n);
}

int downloadProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t)
{
    auto* sink = static_cast<Sink*>(user);
    // The total is 0 while the length is unknown, so then only writeBody() enforces the limit.
    // libcurl also calls this while no data arrives, which lets a cancel get through on a stalled
    // transfer.
    if (dltotal > sink->limit) {
        sink->tooLarge = true;
        return 1;
    }
    return sink->control->cancelled() ? 1 : 0;
}

DownloadResult download(const QString& url, const DownloadOptions& options, const WorkerJob::Control& control)
{
    DownloadResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.status = DownloadResult::NetworkError;
        result.detail = QStringLiteral("Die Netzwerk-Bibliothek konnte nicht gestartet werden.");
        return result;
    }
    Sink sink;
    sink.limit = options.maxBytes;
    sink.control = &control;
    const QByteArray address = url.toUtf8();
    const QByteArray caFile = QFile::encodeName(options.caFile);

    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two protocols. One that leads elsewhere, such as to ftp, ends
    // in CURLE_UNSUPPORTED_PROTOCOL, which has its own message below.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(options.maxRedirects));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate matches the host name.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // With no file given, libcurl keeps its default certificate store.
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    // Keeps libcurl from using signals for timeouts, which would not work reliably away from the
    // main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(options.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(options.totalTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // Progress calls are off by default; without this line downloadProgress() would never run and
    // a cancel would go unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, downloadProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Glycora/" GLYCORA_VERSION);

    const CURLcode code = curl_easy_perform(curl);
    long http = 0;
    // Has to be read before the handle is freed. It stays 0 when no response came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &http);
    curl_easy_cleanup(curl);
    result.httpCode = int(http);

    // Tested first because a stop by writeBody() or downloadProgress() comes back as a write error
    // or an abort, which the branches below would report as something else.
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.status = DownloadResult::TooLarge;
        result.detail = QStringLiteral("Die Datei ist größer als erlaubt.");
    } else if (code == CURLE_ABORTED_BY_CALLBACK && control.cancelled()) {
        result.status = DownloadResult::Cancelled;
        result.detail = QStringLiteral("Abgebrochen.");
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        result.status = DownloadResult::TimedOut;
        result.detail = QStringLiteral("Der Server antwortet nicht (Zeitüberschreitung).");
    } else if (code != CURLE_OK) {
        result.status = DownloadResult::NetworkError;
        switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            result.detail = QStringLiteral("Der Server wurde nicht gefunden.");
            break;
        case CURLE_COULDNT_CONNECT:
            result.detail = QStringLiteral("Der Server ist nicht erreichbar.");
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
            result.detail = QStringLiteral("Das Zertifikat des Servers konnte nicht bestätigt werden.");
            break;
        case CURLE_UNSUPPORTED_PROTOCOL:
            result.detail = QStringLiteral("Der Server leitet auf eine nicht erlaubte Adresse um.");
            break;
        case CURLE_TOO_MANY_REDIRECTS:
            result.detail = QStringLiteral("Der Server leitet zu oft um.");
            break;
        default:
            result.detail = QStringLiteral("Die Verbindung zum Server ist gescheitert (Fehler %1).").arg(int(code));
            break;
        }
    } else if (http != 200) {
        // Any status but 200 fails, even another success code such as 204, and the received body
        // is dropped.
        result.status = DownloadResult::HttpError;
        result.detail = QStringLiteral("Der Server meldet den Status %1.").arg(http);
    } else {
        result.body = sink.body;
    }
    return result;
}

} // namespace

// Exactly three numbers are required: " 2.10.3 " is accepted, while "2.10" and "2.10.3b" give no
// value.
std::optional<Version> Version::parse(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    Version v;
    if (!parseNumber(parts.at(0), &v.major) || !parseNumber(parts.at(1), &v.minor)
        || !parseNumber(parts.at(2), &v.revision))
        return std::nullopt;
    return v;
}

Version Version::own()
{
    return parse(QStringLiteral(GLYCORA_VERSION)).value_or(Version{});
}

QString Version::text() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
}

// A UTF-8 byte order mark decides the decoding; without one TextFile::decode() does it. The CR of
// a Windows line end is cut off. An empty body gives an empty line, which Version::parse()
// refuses.
QString Versionsdatei_Zeile1(const QByteArray& body)
{
    QByteArray bytes = body;
    bool utf8 = false;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.mid(3);
        utf8 = true;
    }
    qsizetype end = bytes.indexOf('\n');
    QByteArray line = end < 0 ? bytes : bytes.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    if (utf8)
        return QString::fromUtf8(line);
    return TextFile::decode(line);
}

QString Versionsdatei_Adresse()
{
    if (!g_versionUrl.isEmpty())
        return g_versionUrl;
    return QStringLiteral("https://") + Settings::Hersteller_Webadresse() + QStringLiteral("/update/gly2013.ini");
}

void setVersionsdatei_Adresse(const QString& url)
{
    g_versionUrl = url;
}

// True means that some interface other than loopback is up and running with an IPv4 or IPv6
// address. It does not tell whether the server can be reached.
bool Online_pruefen()
{
    if (g_online)
        return *g_online;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return true; // when we cannot tell, try; a failed download is reported
    bool online = false;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface without an address has a null pointer here, so this test must come before
        // the family is read.
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING))
            continue;
        if (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6) {
            online = true;
            break;
        }
    }
    ::freeifaddrs(list);
    return online;
}

void setOnlineOverride(std::optional<bool> online)
{
    g_online = online;
}

HttpDownload::HttpDownload(QObject* parent) : QObject(parent)
{
    // Lets the result travel through queued signal connections, which need the type registered.
    qRegisterMetaType<DownloadResult>("DownloadResult");
}

HttpDownload::~HttpDownload() = default;

bool HttpDownload::start(const QString& url, const DownloadOptions& options)
{
    if (m_job.isBusy())
        return false;
    CurlSupport::ensureInitialised();
    // Address and options are captured by value because the job runs on after this function has
    // returned. While a job is busy, start() returns false and queues nothing.
    return m_job.start([url, options](const WorkerJob::Control& control) { return download(url, options, control); },
                       [this](const DownloadResult& result) { emit finished(result); });
}

// Only a download that is too large keeps a kind of its own; timeouts, HTTP errors and a cancel
// all become DownloadFailed with their text passed on.
UpdateAnswer Versionsdatei_auswerten(const DownloadResult& download, const Version& own)
{
    UpdateAnswer answer;
    switch (download.status) {
    case DownloadResult::Ok:
        break;
    case DownloadResult::TooLarge:
        answer.kind = UpdateAnswer::TooLarge;
        answer.detail = download.detail;
        return answer;
    default:
        answer.kind = UpdateAnswer::DownloadFailed;
        answer.detail = download.detail;
        return answer;
    }
    const QString line = Versionsdatei_Zeile1(download.body);
    const std::optional<Version> offered = Version::parse(line);
    if (!offered) {
        // Reached, for example, when a login page answers with status 200 in place of the file.
        answer.kind = UpdateAnswer::NotAVersion;
        return answer;
    }
    // An equal or older offer counts as Current. The version reported is the offered one, not the
    // program's own.
    answer.kind = *offered > own ? UpdateAnswer::NewVersion : UpdateAnswer::Current;
    answer.version = offered->text();
    return answer;
}
