/*
 * Checks how the program decides from a downloaded version file whether a newer version exists,
 * first on bytes made up in the test, then over real HTTP. The download tests send a request
 * through fetch(), which turns the asynchronous download into a plain return value, and hand that
 * result to Versionsdatei_auswerten(). They compare both stages, the status of the download and
 * the kind of answer drawn from it. One local HTTP peer is started before the tests and shared by
 * the table of downloads; the test without a server starts and stops its own.
 */
#include "TestMain.h"
#include "TestPeers.h"

#include "base/mail/OnlineUpdate.h"

#include <QtTest>

namespace {

DownloadResult fetch(const QString& url, const DownloadOptions& options)
{
    HttpDownload download;
    DownloadResult result;
    bool done = false;
    // Connected before start(), so that a download that ends at once is not missed. The lambda
    // writes to the locals of this function, which therefore has to stay here until the wait is
    // over.
    QObject::connect(&download, &HttpDownload::finished, [&](const DownloadResult& r) {
        result = r;
        done = true;
    });
    download.start(url, options);
    if (!TestMain::waitUntil([&] { return done; }, QStringLiteral("the end of the download"))) {
        // QFAIL contains a bare return, which a function with a result cannot use. qFail only
        // records the failure, so the code goes on and returns Cancelled, a status that no test
        // here expects.
        QTest::qFail("the download did not end", __FILE__, __LINE__);
        result.status = DownloadResult::Cancelled;
    }
    return result;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table for the slot of
// the same name. Q_OBJECT in a .cpp file needs the .moc include at the end.
class OnlineUpdateTest : public QObject {
    Q_OBJECT

    TestPeers::Server m_http;
    // The path is put in last, so a later arg() cannot take percent escapes such as %0D in it for
    // place markers. The port is known only once the peer runs.
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_http.port()).arg(path);
    }

private slots:
    // Runs once before the tests; if the check fails, Qt Test runs none of them.
    void initTestCase()
    {
        QVERIFY2(m_http.start(QStringLiteral(SCRIPTS_DIR "/http-test-server"),
                              {QStringLiteral("--lifetime"), TestPeers::lifetime()}),
                 "HTTP peer did not start");
    }

    void versionsCompareAsNumbers_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("own");
        QTest::addColumn<int>("kind");
        // Plain int copies, because the type of a value streamed into a row must match the type of
        // its column.
        const int newer = UpdateAnswer::NewVersion;
        const int current = UpdateAnswer::Current;
        const int none = UpdateAnswer::NotAVersion;
        // As text 4.0.10 would sort before 4.0.9, since '1' is less than '9'; as numbers 10 is
        // greater than 9.
        QTest::newRow("4.0.10 after 4.0.9") << "4.0.10"
                                            << "4.0.9" << newer;
        QTest::newRow("10.0.0 after 4.0.0") << "10.0.0"
                                            << "4.0.0" << newer;
        QTest::newRow("4.1.0 after 4.0.0") << "4.1.0"
                                           << "4.0.0" << newer;
        QTest::newRow("the same") << "4.0.0"
                                  << "4.0.0" << current;
        QTest::newRow("the same with a trailing blank") << "4.0.0 "
                                                        << "4.0.0" << current;
        // The first part decides: 3 is less than 4, whatever 9 and 99 say after it.
        QTest::newRow("older") << "3.9.99"
                               << "4.0.0" << current;
        QTest::newRow("two parts") << "4.1"
                                   << "4.0.0" << none;
        QTest::newRow("four parts") << "4.1.0.1"
                                    << "4.0.0" << none;
        QTest::newRow("prefix") << "v4.1.0"
                                << "4.0.0" << none;
        // Number conversions such as QString::toInt accept "+1" as 1, which would make this 4.1.0
        // and newer. The row demands a refusal.
        QTest::newRow("sign") << "4.+1.0"
                              << "4.0.0" << none;
        QTest::newRow("html") << "<!DOCTYPE html>"
                              << "4.0.0" << none;
        // 1234567890 still fits into a 32-bit int, so a check for overflow alone would let it
        // pass.
        QTest::newRow("too many digits") << "4.0.1234567890"
                                         << "4.0.0" << none;
        QTest::newRow("empty") << ""
                               << "4.0.0" << none;
    }
    void versionsCompareAsNumbers()
    {
        QFETCH(QString, line);
        QFETCH(QString, own);
        QFETCH(int, kind);
        DownloadResult d;
        // The second line must not influence the answer, not even when the first one is empty.
        d.body = line.toLatin1() + "\r\n2. Zeile\r\n";
        // The parsed version is dereferenced directly, so each "own" value in the table has to be
        // a valid version.
        const UpdateAnswer a = Versionsdatei_auswerten(d, *Version::parse(own));
        QCOMPARE(int(a.kind), kind);
        if (kind == UpdateAnswer::NewVersion)
            QCOMPARE(a.version, line.trimmed());
    }

    void firstLine_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("line");
        QTest::newRow("CR LF") << QByteArray("4.1.0\r\nx\r\n") << "4.1.0";
        QTest::newRow("LF only") << QByteArray("4.1.0\nx\n") << "4.1.0";
        QTest::newRow("no line end") << QByteArray("4.1.0") << "4.1.0";
        // The literal is split because a hex escape takes all hex digits that follow: unsplit, the
        // 4 of 4.1.0 would become part of \xBF.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "4.1.0\r\n")
                                         << "4.1.0";
        // The byte C4 followed by 'n' is not valid UTF-8; in Latin-1 it is Ä.
        QTest::newRow("code page") << QByteArray("\xC4nderung\r\n") << "Änderung";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void firstLine()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, line);
        QCOMPARE(Versionsdatei_Zeile1(body), line);
    }

    void ownVersionAndAddress()
    {
        QCOMPARE(Version::own().text(), QStringLiteral(GLYCORA_VERSION));
        // Has to come before the address is replaced below, as it expects the built-in one.
        QCOMPARE(Versionsdatei_Adresse(), QStringLiteral("https://www.glycora.example/update/gly2013.ini"));
        setVersionsdatei_Adresse(QStringLiteral("http://127.0.0.1:1/x"));
        QCOMPARE(Versionsdatei_Adresse(), QStringLiteral("http://127.0.0.1:1/x"));
        setVersionsdatei_Adresse(QString());
        setOnlineOverride(false);
        QVERIFY(!Online_pruefen());
        // Takes the forced "offline" back, so that it does not reach beyond this test.
        setOnlineOverride(std::nullopt);
    }

    void downloadsFromThePeer_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("version");
        QTest::newRow("200, newer") << "/v/4.1.0%0D%0A" << int(DownloadResult::Ok) << int(UpdateAnswer::NewVersion)
                                    << "4.1.0";
        QTest::newRow("200, current") << "/v/4.0.0%0D%0A" << int(DownloadResult::Ok) << int(UpdateAnswer::Current)
                                      << "4.0.0";
        QTest::newRow("200, LF only") << "/v/4.0.10%0Aweiter" << int(DownloadResult::Ok)
                                      << int(UpdateAnswer::NewVersion) << "4.0.10";
        QTest::newRow("404") << "/missing" << int(DownloadResult::HttpError) << int(UpdateAnswer::DownloadFailed) << "";
        // A successful download is not yet an answer: the status is Ok, but the text is no
        // version.
        QTest::newRow("html error page") << "/html" << int(DownloadResult::Ok) << int(UpdateAnswer::NotAVersion) << "";
        QTest::newRow("redirect") << "/redirect/v/4.2.0" << int(DownloadResult::Ok) << int(UpdateAnswer::NewVersion)
                                  << "4.2.0";
        // A redirect from HTTP to a local file must end as an error instead of delivering that
        // file's content.
        QTest::newRow("redirect to a file")
            << "/redirect-file" << int(DownloadResult::NetworkError) << int(UpdateAnswer::DownloadFailed) << "";
        QTest::newRow("oversize") << "/big" << int(DownloadResult::TooLarge) << int(UpdateAnswer::TooLarge) << "";
        // With no length announced, the excess can only be noticed while the data arrive.
        QTest::newRow("oversize, no length")
            << "/big-chunked" << int(DownloadResult::TooLarge) << int(UpdateAnswer::TooLarge) << "";
        QTest::newRow("slow") << "/slow" << int(DownloadResult::TimedOut) << int(UpdateAnswer::DownloadFailed) << "";
    }
    void downloadsFromThePeer()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(int, kind);
        QFETCH(QString, version);
        // Only the slow peer meets the time limit: it sends a byte a second for 100 s.
        DownloadOptions options;
        options.connectTimeoutSeconds = TestPeers::kPatientSeconds;
        // Bytes keep trickling in, so a limit on silence would not end this download; the limit on
        // the total time does, after 3 s.
        options.totalTimeoutSeconds = path == QLatin1String("/slow") ? 3 : TestPeers::kPatientSeconds;
        const DownloadResult d = fetch(url(path), options);
        QCOMPARE(int(d.status), status);
        if (status != DownloadResult::Ok)
            QVERIFY(!d.detail.isEmpty());
        // A fixed own version keeps the table independent of the version being built.
        const UpdateAnswer a = Versionsdatei_auswerten(d, Version{4, 0, 0});
        QCOMPARE(int(a.kind), kind);
        // A version is reported only with NewVersion and Current; for the other kinds it must be
        // empty.
        QCOMPARE(a.version, kind == UpdateAnswer::NewVersion || kind == UpdateAnswer::Current ? version : QString());
    }

    // Starting and stopping a peer yields a port on which nothing should listen any more. The port
    // is read before the stop.
    void noServer()
    {
        TestPeers::Server gone;
        QVERIFY(gone.start(QStringLiteral(SCRIPTS_DIR "/http-test-server"), {}));
        const int port = gone.port();
        gone.stop();
        const DownloadResult d = fetch(QStringLiteral("http://127.0.0.1:%1/v/4.1.0").arg(port), {});
        QCOMPARE(int(d.status), int(DownloadResult::NetworkError));
        QCOMPARE(int(Versionsdatei_auswerten(d, Version{4, 0, 0}).kind), int(UpdateAnswer::DownloadFailed));
    }
};

GLYCORA_TEST(OnlineUpdateTest)
#include "OnlineUpdateTest.moc"
