#pragma once

// Real peers on 127.0.0.1 for the mail and update tests (and the mail benchmark): a throwaway
// certificate made by openssl, the aiosmtpd server and a small HTTP server from scripts/.
// Each server binds a free port, reports it, and ends by itself after its lifetime; the
// object stops it earlier. Waits on a peer are bounded as every wait of the tests is
// (TestProgress.h).

#include "TestProgress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestPeers {

// How long a peer lives and a client waits for one in the tests: beyond any machine's slowness.
// What ends a test whose peer stopped answering is the tests' watchdog; a peer dies with its test.
inline constexpr int kPatientSeconds = 3600;
inline QString lifetime()
{
    return QString::number(kPatientSeconds);
}

// The Debian python3 with python3-aiosmtpd; another python3 first in PATH may lack it.
inline QString python()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

// cert.pem and key.pem for 127.0.0.1 in folder; false when openssl failed.
inline bool makeCertificate(const QString& scriptsDir, const QString& folder)
{
    QProcess p;
    p.start(QStringLiteral("bash"), {scriptsDir + QStringLiteral("/make-test-cert"), folder});
    if (!TestMain::waitForFinished(p, QStringLiteral("make-test-cert"))) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.exitCode() == 0 && QFile::exists(folder + QStringLiteral("/cert.pem"));
}

// A socket on 127.0.0.1 that takes connections (the kernel completes them) but never says a word.
class SilentListener {
public:
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_fd, 4) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            return;
        m_port = ntohs(a.sin_port);
    }
    ~SilentListener() { close(); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int port() const { return m_port; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

private:
    int m_fd = -1;
    int m_port = 0;
};

class Server {
public:
    Server() = default;
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server() { stop(); }

    // Starts scriptsDir/script with the arguments and waits for its port.
    bool start(const QString& script, const QStringList& arguments)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        TestMain::endWithTheTest(m_process);
        m_process.start(python(), QStringList{script} + arguments);
        const QString what = QStringLiteral("the test server %1").arg(QFileInfo(script).fileName());
        if (!TestMain::waitForStarted(m_process, what))
            return false;
        QByteArray out;
        for (;;) {
            if (!TestMain::waitForReadyRead(m_process, what))
                return false;
            out += m_process.readAllStandardOutput();
            const qsizetype at = out.indexOf("PORT ");
            const qsizetype end = out.indexOf('\n', at);
            if (at >= 0 && end > at) {
                m_port = out.mid(at + 5, end - at - 5).trimmed().toInt();
                return m_port > 0;
            }
        }
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    int port() const { return m_port; }
    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QProcess m_process;
    int m_port = 0;
};

// The aiosmtpd peer: stores message n as out/n.eml with out/n.json beside it.
struct SmtpPeer {
    QString outDir;
    Server server;

    bool start(const QString& scriptsDir, const QString& certDir, const QString& out, const QStringList& extra)
    {
        outDir = out;
        QDir().mkpath(out);
        QStringList args{QStringLiteral("--cert"),     certDir + QStringLiteral("/cert.pem"),
                         QStringLiteral("--key"),      certDir + QStringLiteral("/key.pem"),
                         QStringLiteral("--out"),      out,
                         QStringLiteral("--lifetime"), lifetime()};
        return server.start(scriptsDir + QStringLiteral("/smtp-test-server"), args + extra);
    }
    int port() const { return server.port(); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server.port()); }

    QByteArray message(int n) const
    {
        QFile f(outDir + QStringLiteral("/%1.eml").arg(n));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QJsonObject envelope(int n) const
    {
        QFile f(outDir + QStringLiteral("/%1.json").arg(n));
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    int stored() const { return int(QDir(outDir).entryList({QStringLiteral("*.json")}, QDir::Files).size()); }
};

} // namespace TestPeers
