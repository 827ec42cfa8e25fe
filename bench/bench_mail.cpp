// Mail benchmarks: building a message with a 10 MB attachment (time and peak memory), and
// sending it to the loopback SMTP server compared with one plain curl upload of the same bytes
// to the same server, both over STARTTLS with a login. Each figure is printed as "name: value".
#include "../tests/base/mail/TestPeers.h"

#include "base/mail/MimeMessage.h"
#include "base/mail/SmtpClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// 10 * 1024 * 1024 = 10485760 bytes. The peak ratio divides by this, so it has to agree with the
// ten blocks of 1 MiB that main writes.
constexpr qint64 kAttachment = 10 * 1024 * 1024;
constexpr int kRounds = 5;

// Takes its own copy to sort, so the caller's times keep their order and can be passed again for
// the ratio. Five values give index 2; an empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when unknown.
qint64 statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The colon makes the match cover the whole field name and not just the start of a longer one.
    const QByteArray key = QByteArray(field) + ':';
    // A line such as "VmRSS:   12345 kB" loses its key, is trimmed to "12345 kB" and split at the
    // blank, which leaves 12345.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts a new peak: the high-water mark drops to what is resident now.
bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // When this returns false, main leaves the round out of the peak figure.
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// The date is taken once, here, so the repeated builds all work on the same message. Umlauts in
// name and subject and a text and an HTML body go along with the attachment.
MailMessage message(const QString& attachment)
{
    MailMessage m;
    m.senderName = QStringLiteral("Jürgen Müßig");
    m.senderAddress = QStringLiteral("juergen@example.de");
    m.to = QStringLiteral("praxis@example.de");
    m.subject = QStringLiteral("Blutzuckerwerte März");
    m.plainText = QStringLiteral("Guten Tag,\n\nanbei meine Werte.\n");
    m.html = QStringLiteral("<html><body><p>Guten Tag,</p><p>anbei meine Werte.</p></body></html>");
    m.attachments << attachment;
    m.date = QDateTime::currentDateTime();
    return m;
}

// Times one delivery from the call of send until finished arrives, connection and login included.
// The signal is connected before send, so even an immediate result is not missed.
double sendOurs(const SmtpSettings& s, const QByteArray& bytes, bool* ok)
{
    SmtpClient client;
    bool done = false;
    SmtpResult result;
    QObject::connect(&client, &SmtpClient::finished, [&](const SmtpResult& r) {
        result = r;
        done = true;
    });
    QElapsedTimer t;
    t.start();
    client.send(s, "juergen@example.de", {"praxis@example.de"}, bytes);
    // The client's network events are handled on this thread, so the loop has to keep processing
    // them while it waits. After 120 seconds it gives up; done is then still false and the send
    // counts as failed.
    while (!done && t.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    *ok = done && result.outcome == SmtpResult::Sent;
    if (!*ok)
        std::fprintf(stderr, "our send failed: %s\n", qPrintable(result.error));
    return ms;
}

// The time includes starting the curl process. The login is the one the peer is started with,
// --ssl-reqd refuses to go on without TLS, and --cacert makes curl accept the test certificate.
double sendCurl(const QString& cert, int port, const QString& file, bool* ok)
{
    QProcess curl;
    const QStringList args{QStringLiteral("--silent"),
                           QStringLiteral("--show-error"),
                           QStringLiteral("--ssl-reqd"),
                           QStringLiteral("--cacert"),
                           cert,
                           QStringLiteral("--user"),
                           QStringLiteral("juergen:geheim"),
                           QStringLiteral("--mail-from"),
                           QStringLiteral("juergen@example.de"),
                           QStringLiteral("--mail-rcpt"),
                           QStringLiteral("praxis@example.de"),
                           QStringLiteral("--upload-file"),
                           file,
                           QStringLiteral("smtp://127.0.0.1:%1").arg(port)};
    QElapsedTimer t;
    t.start();
    curl.start(QStringLiteral("curl"), args);
    *ok = curl.waitForFinished(120000) && curl.exitCode() == 0;
    // Read after waitForFinished has returned, so it spans the whole life of the process. A curl
    // that cannot be started also ends up as not ok.
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!*ok)
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Found from the source path compiled into the program, so the source tree must still be in
    // place at run time.
    const QString scripts = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../scripts");

    // A 10 MB attachment of random bytes (base64 cannot shorten it).
    const QString attachment = dir.filePath(QStringLiteral("Kurven 2026.bin"));
    {
        // The inner block closes the file, which flushes it, before the message is built from it.
        QFile f(attachment);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (int i = 0; i < 10; ++i) {
            // fillRange counts in 32-bit numbers: 1048576 bytes / 4 = 262144 of them fill the
            // block exactly.
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            f.write(block);
        }
    }
    const MailMessage m = message(attachment);
    QByteArray bytes = Mime::build(m); // warms the file cache and the MIME type database

    std::vector<double> buildMs;
    qint64 peakKb = -1;
    for (int i = 0; i < kRounds; ++i) {
        // Lets go of the previous message first. Still held, it would count towards the resident
        // size taken as the starting point, and the growth measured below would come out too
        // small.
        bytes.clear();
        bytes.squeeze();
        const bool reset = resetPeak();
        const qint64 before = statusKb("VmRSS");
        QElapsedTimer t;
        t.start();
        bytes = Mime::build(m);
        buildMs.push_back(double(t.nsecsElapsed()) / 1e6);
        // The growth is the peak reached during the build minus what was resident just before it;
        // the largest of the rounds is kept. If the reset never worked, peakKb stays -1 and both
        // peak lines are left out.
        if (reset)
            peakKb = std::max(peakKb, statusKb("VmHWM") - before);
    }
    std::printf("mime_ms_10mb: %.1f\n", median(buildMs));
    if (peakKb >= 0) {
        std::printf("mime_peak_mb_10mb: %.1f\n", double(peakKb) / 1024.0);
        // A growth of 15360 kB prints 15.0 MB above and a ratio of 1.50 here.
        std::printf("mime_peak_ratio_10mb: %.2f\n", double(peakKb) * 1024.0 / double(kAttachment));
    }
    std::printf("mime_bytes_10mb: %lld\n", static_cast<long long>(bytes.size()));

    // The same message to the same loopback server: ours, then curl, taking turns.
    if (!TestPeers::makeCertificate(scripts, dir.path())) {
        std::fprintf(stderr, "no certificate\n");
        return 1;
    }
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString out = dir.filePath(QStringLiteral("out"));
    // User and password have to match those in the SmtpSettings below and in sendCurl.
    TestPeers::SmtpPeer peer;
    if (!peer.start(scripts, dir.path(), out,
                    {QStringLiteral("--user"), QStringLiteral("juergen"), QStringLiteral("--password"),
                     QStringLiteral("geheim"), QStringLiteral("--mechanisms"), QStringLiteral("PLAIN")})) {
        std::fprintf(stderr, "no SMTP peer\n");
        return 1;
    }
    // curl uploads from a file, so the bytes of the last build are stored unchanged. The block
    // closes the file before curl reads it.
    const QString eml = dir.filePath(QStringLiteral("message.eml"));
    {
        QFile f(eml);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }
    SmtpSettings s;
    s.server = *parseSmtpServer(peer.address());
    s.auth = true;
    s.user = QStringLiteral("juergen");
    s.password = QStringLiteral("geheim");
    s.caFile = cert;

    std::vector<double> ours;
    std::vector<double> theirs;
    for (int i = 0; i < kRounds; ++i) {
        bool ok = false;
        ours.push_back(sendOurs(s, bytes, &ok));
        if (!ok)
            return 1;
        theirs.push_back(sendCurl(cert, peer.port(), eml, &ok));
        if (!ok)
            return 1;
        // The delivered messages are cleared outside the timings, so they do not pile up over the
        // rounds. removeRecursively takes the folder itself away too, hence the mkpath.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
    }
    std::printf("send_ms_10mb: %.1f\n", median(ours));
    std::printf("curl_send_ms_10mb: %.1f\n", median(theirs));
    // Divides the two medians; below 1 means ours was faster than curl.
    std::printf("send_ratio_vs_curl_10mb: %.2f\n", median(ours) / median(theirs));
    return 0;
}
