#include "Fixtures.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "base/core/DataStore.h"
#include "base/core/Einstellungen.h"
#include "base/core/Settings.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"

#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <memory>

using TestFiles::writeFile;

using TestFiles::errorOf;

namespace {

QStringList withLine(int n, const QString& text)
{
    QStringList lines = Fixtures::defaultSettings();
    lines[n - 1] = text;
    return lines;
}

} // namespace

// The settings of the data model: read once, typed, and followed by the diary.
class SettingsModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>();
        QVERIFY2(m_dir->valid(), m_dir->why());
    }
    void cleanup()
    {
        TextFile::Testing::clearFailures();
        m_dir.reset();
    }

    // The file is read when the model is told to, and only then: a change behind its back is
    // not seen until the next read, which says so with changed().
    void readOnceUntilReadAgain()
    {
        writeFile(Settings::path(), Fixtures::settingsBytes(Fixtures::defaultSettings()));
        Settings settings;
        QSignalSpy changed(&settings, &Settings::changed);
        QCOMPARE(settings.timeNames().first(), QString());
        settings.load();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(settings.timeNames(), Fixtures::defaultSettings().mid(0, 5));

        writeFile(Settings::path(), Fixtures::settingsBytes(withLine(1, QStringLiteral("Früh"))));
        QCOMPARE(settings.timeNames().first(), QStringLiteral("Morgens"));
        QCOMPARE(changed.size(), 1);
        settings.load();
        QCOMPARE(changed.size(), 2);
        QCOMPARE(settings.timeNames().first(), QStringLiteral("Früh"));
    }

    // Every value the program reads, typed as it reads it.
    void typedValues()
    {
        QStringList lines = Fixtures::defaultSettings();
        lines[Einstellungen::DreiSpalten - 1] = QStringLiteral(" 1 ");
        lines[Einstellungen::Hoechster - 1] = QStringLiteral("180,5");
        lines[Einstellungen::Niedrigster - 1] = QStringLiteral("siebzig");
        lines[Einstellungen::FarbeNormal - 1] = QStringLiteral("Grün"); // not a colour word
        lines[Einstellungen::StyleTabs - 1] = QStringLiteral("Vista-Style");
        lines[Einstellungen::StyleMenue - 1] = QStringLiteral("Office 2003");
        lines[Einstellungen::StyleLeiste - 1] = QStringLiteral("System-Style");
        lines[Einstellungen::Einheit - 1] = QStringLiteral("mmol/l");
        lines[Einstellungen::UpdatePruefung - 1] = QStringLiteral(" 1 ");
        writeFile(Settings::path(), Fixtures::settingsBytes(lines));
        Settings settings;
        settings.load();
        QCOMPARE(settings.firstLines(), lines);
        QVERIFY(settings.threeColumns());
        QCOMPARE(settings.limits().hoechster, std::optional<double>(180.5));
        QVERIFY(!settings.limits().niedrigster);
        QCOMPARE(settings.grenzwertfarben().hoch, std::optional<quint32>(255u));
        QCOMPARE(settings.grenzwertfarben().niedrig, std::optional<quint32>(16711680u));
        QVERIFY(!settings.grenzwertfarben().normal);
        QCOMPARE(settings.tabStyle(), std::optional<int>(2));
        QCOMPARE(settings.menuStyle(), std::optional<int>(3));
        QCOMPARE(settings.toolbarStyle(), std::optional<int>(99));
        QCOMPARE(settings.unit(), QStringLiteral("mmol/l"));
        QVERIFY(settings.checksForUpdates());
        QVERIFY(!settings.olderLayout());
    }

    // Only the column mode cannot do without the file; every other value of a missing,
    // unreadable or short file is empty.
    void whatCannotBeRead_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // "-": no file
        QTest::addColumn<int>("readFault");    // errno of the read; 0 for none
        QTest::addColumn<int>("number");       // what dreiSpalten throws; 0: nothing, the mode is five columns
        QTest::newRow("missing") << QByteArray("-") << 0 << 53;
        QTest::newRow("unreadable") << QByteArray("Morgens\r\n") << EIO << 57;
        QTest::newRow("line 6 no number") << QByteArray("A\r\nB\r\nC\r\nD\r\nE\r\ndrei\r\n") << 0 << 13;
        QTest::newRow("short file") << QByteArray("A\r\nB\r\n") << 0 << 13;
        QTest::newRow("placeholder of the older layout") << QByteArray(
            "A\r\nB\r\nC\r\nD\r\nE\r\n 0 \r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n<Zeile 16>\r\n")
                                                         << 0 << 0;
    }
    void whatCannotBeRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, readFault);
        QFETCH(int, number);
        if (bytes != "-")
            writeFile(Settings::path(), bytes);
        if (readFault)
            TextFile::Testing::failStep(TextFile::Testing::Step::Read, Settings::path(), readFault);
        Settings settings;
        settings.load();
        QCOMPARE(errorOf([&] { settings.threeColumns(); }), number);
        if (number == AppError::FileNotFound) {
            try {
                settings.threeColumns();
            } catch (const AppError& e) {
                QVERIFY2(e.description().contains(QStringLiteral("einstellungen.dat")), qPrintable(e.description()));
            }
        }
        if (readFault || bytes == "-") {
            QCOMPARE(settings.firstLines(), QStringList(16, QString()));
            QVERIFY(!settings.limits().hoechster);
            QVERIFY(!settings.grenzwertfarben().hoch);
        }
        QCOMPARE(settings.olderLayout(), QTest::currentDataTag() == QByteArray("placeholder of the older layout"));
        QVERIFY(!settings.checksForUpdates());

        // Read again once the file can be read, the error is gone.
        TextFile::Testing::clearFailures();
        writeFile(Settings::path(), Fixtures::settingsBytes(Fixtures::defaultSettings()));
        settings.load();
        QCOMPARE(errorOf([&] { settings.threeColumns(); }), 0);
    }

    // The diary follows the settings as they are read: its glucose captions, and the colours
    // of the rows it holds by the limits and colours now in force.
    void diaryFollowsTheSettings()
    {
        writeFile(Settings::path(), Fixtures::settingsBytes(Fixtures::defaultSettings()));
        writeFile(AppPaths::dataFile(QStringLiteral("messungen.dat")),
                  "03.02.2025;200;;140;;98" + QByteArray(33, ';') + "\r\n");
        DataStore daten;
        daten.settings().load();
        QVERIFY(!daten.load(DataStore::Table::Messungen));
        GridModel& diary = daten.messungen();
        QCOMPARE(diary.ColumnCaption(2), QStringLiteral("Morgens"));
        QCOMPARE(diary.cellColor(1, 2), std::optional<quint32>(255u)); // 200 above 180: red
        QCOMPARE(diary.cellColor(1, 4), std::optional<quint32>(0u));   // 140 within: black
        QCOMPARE(diary.cellColor(1, 6), std::optional<quint32>(0u));   // 98 within: black

        QStringList lines = Fixtures::defaultSettings();
        lines[0] = QStringLiteral("06:00");
        lines[Einstellungen::Hoechster - 1] = QStringLiteral("120");
        lines[Einstellungen::Niedrigster - 1] = QStringLiteral("100");
        lines[Einstellungen::FarbeNormal - 1] = QStringLiteral("grün");
        lines[Einstellungen::FarbeHoch - 1] = QStringLiteral("magenta");
        writeFile(Settings::path(), Fixtures::settingsBytes(lines));
        daten.settings().load();
        QCOMPARE(diary.ColumnCaption(2), QStringLiteral("06:00"));
        QCOMPARE(diary.cellColor(1, 2), std::optional<quint32>(16711935u)); // magenta
        QCOMPARE(diary.cellColor(1, 4), std::optional<quint32>(16711935u));
        QCOMPARE(diary.cellColor(1, 6), std::optional<quint32>(16711680u)); // 98 below 100: blue
        QCOMPARE(diary.RowCount(), 1);

        // A colour word the table does not know is black, as in the day dialog.
        lines[Einstellungen::FarbeHoch - 1] = QStringLiteral("Magenta");
        writeFile(Settings::path(), Fixtures::settingsBytes(lines));
        daten.settings().load();
        QCOMPARE(diary.cellColor(1, 2), std::optional<quint32>(0u));
    }

    // The run count: read once, written one more, never past 32767, nothing on a folder it may
    // not write; a file that holds no count counts 0 without a word.
    void runCount_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // "-": no file
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("no file") << QByteArray("-") << 0 << QByteArray(" 1 \r\n");
        QTest::newRow("seven") << QByteArray(" 7 \r\n") << 7 << QByteArray(" 8 \r\n");
        QTest::newRow("not a number") << QByteArray("sieben\r\n") << 0 << QByteArray(" 1 \r\n");
        QTest::newRow("at the top") << QByteArray(" 32767 \r\n") << 32767 << QByteArray(" 32767 \r\n");
    }
    void runCount()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QFETCH(QByteArray, written);
        const QString path = AppPaths::dataFile(QStringLiteral("zaehler.dat"));
        if (bytes != "-")
            writeFile(path, bytes);
        DataStore daten;
        daten.loadStartzaehler();
        QCOMPARE(int(daten.startzaehler()), count);
        QCOMPARE(daten.startzaehlerText(), bytes == "-" ? QString() : QString::fromLatin1(bytes).chopped(2));
        writeFile(path, " 1000 \r\n"); // behind its back: the count read stays
        daten.saveStartzaehler();
        QCOMPARE(TestFiles::readFile(path), written);
    }
};

GLYCORA_TEST(SettingsModelTest)
#include "SettingsModelTest.moc"
