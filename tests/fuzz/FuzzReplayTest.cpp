// Replays the fuzzers' seed corpus (tests/data/fuzz/<target>/) through the same entry
// points on every test run, built without libFuzzer.
#include "TestMain.h"
#include "targets.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <stdexcept>
#include <string>

namespace {

// Throws so that a failed check unwinds to the catch in seeds() or emptyInput() and becomes a test
// failure instead of ending the process.
[[noreturn]] void throwFailure(const char* what)
{
    throw std::runtime_error(what);
}

} // namespace

// seeds_data() makes one row per corpus file, holding the target's index and the file's path;
// seeds() looks the target up again by that index and feeds it the bytes. emptyInput() needs no
// corpus.
class FuzzReplayTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Fuzz::setFailureHandler(throwFailure); }
    void cleanupTestCase() { Fuzz::setFailureHandler(nullptr); }

    void seeds_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("seed");
        size_t count = 0;
        const Fuzz::NamedTarget* all = Fuzz::targets(&count);
        for (size_t t = 0; t < count; ++t) {
            const QDir dir(QStringLiteral(TESTS_DATA_DIR "/fuzz/") + QLatin1String(all[t].name));
            const QStringList seeds = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
            // Every target has a corpus; a missing folder would silently test nothing.
            if (seeds.isEmpty())
                QTest::newRow(all[t].name) << int(t) << QString();
            // With no seeds this loop adds nothing, so the row with the empty path stands alone
            // and fails in seeds().
            for (const QString& seed : seeds)
                QTest::addRow("%s/%s", all[t].name, qPrintable(seed)) << int(t) << dir.filePath(seed);
        }
    }
    void seeds()
    {
        QFETCH(int, target);
        QFETCH(QString, seed);
        QVERIFY2(!seed.isEmpty(), "no seeds for this target");
        QFile file(seed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        size_t count = 0;
        // The index fits only while targets() gives the same order as in seeds_data().
        const Fuzz::NamedTarget& t = Fuzz::targets(&count)[target];
        try {
            t.run(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        } catch (const std::runtime_error& e) {
            // Must come before the std::exception handler, which would also match; the text of a
            // failed check is shown without a prefix.
            QFAIL(e.what());
        } catch (const std::exception& e) {
            QFAIL(qPrintable(QStringLiteral("exception: ") + QString::fromLocal8Bit(e.what())));
        }
    }

    // The empty input is the one every reader must take.
    void emptyInput()
    {
        size_t count = 0;
        const Fuzz::NamedTarget* all = Fuzz::targets(&count);
        for (size_t t = 0; t < count; ++t) {
            try {
                // Null data with size 0, so a target must not read even one byte.
                all[t].run(nullptr, 0);
            } catch (const std::exception& e) {
                // QFAIL returns, so targets after the first failing one are not run.
                QFAIL(qPrintable(QLatin1String(all[t].name) + QStringLiteral(": ") + QString::fromLocal8Bit(e.what())));
            }
        }
    }
};

GLYCORA_TEST(FuzzReplayTest)

#include "FuzzReplayTest.moc"
