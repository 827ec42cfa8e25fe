/*
 * Each data row removes one file from a fresh data folder, puts a named pipe or a link to
 * /dev/zero in its place where the row says so, and then loads Form1 on that folder. The captured
 * error windows must hold just the row's number and name the file. init and cleanup run around
 * every row, so no damaged folder, open window or fixed clock reaches the next one.
 */
#include "TestMain.h"
#include "GuiFixtures.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "gui/core/Form1.h"
#include "gui/widgets/TableFile.h"
#include "gui/core/frmSplash.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/Grid.h"
#include "base/util/Clock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// A data file that is missing or no file at all is reported once at the start, by name, with
// its classic number, and the main window still opens.
class StartFileErrorsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    QString data(const QString& name) const { return m_dir->filePath(QStringLiteral("daten/") + name); }

private slots:
    void init()
    {
        // The default files have to exist, since reportedByName starts by removing one and fails
        // if it cannot.
        m_dir = std::make_unique<TempDataFolder>(TempDataFolder::Defaults);
        QVERIFY2(m_dir->valid(), m_dir->why());
        frmSplash::setStepSeconds(0);
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
    }
    void cleanup()
    {
        deleteTopLevelWindows();
        Clock::setFixed(QDateTime());
        m_dir.reset();
    }

    void reportedByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("number");
        QTest::newRow("settings missing") << QStringLiteral("einstellungen.dat") << QStringLiteral("missing") << "53";
        QTest::newRow("lab values missing") << QStringLiteral("laborwerte.dat") << QStringLiteral("missing") << "53";
        QTest::newRow("diary is a named pipe") << QStringLiteral("messungen.dat") << QStringLiteral("pipe") << "75";
        QTest::newRow("diary links to /dev/zero") << QStringLiteral("messungen.dat") << QStringLiteral("zero") << "75";
    }
    void reportedByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, fault);
        QFETCH(QString, number);
        const QString path = data(name);
        // The name must be free first: mkfifo and link both fail on a path that still exists.
        QVERIFY(QFile::remove(path));
        if (fault == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (fault == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));

        TestDialogs dialogs;
        ErrorWindowCapture errors(dialogs);
        Form1 main;

        // Should the load wait for a writer of the pipe, one comes, so the test fails instead of
        // hanging.
        const bool released = !TestFiles::returnsWithoutWriter(path, [&] { main.Form_Load(); });
        QVERIFY2(!released, "the start waited on the named pipe");

        // Comparing the whole list also catches a repeated report, which would give two entries
        // instead of one.
        QCOMPARE(errors.numbers, QStringList{number});
        QVERIFY2(errors.texts.first().contains(name), qPrintable(errors.texts.first()));
        QCOMPARE(child<Grid>(main, "Grid1")->model()->ColumnCount(), 38);
        if (fault != QLatin1String("missing")) {
            // Not read, so not saved over either.
            TableFile::save(main.dataStore(), DataStore::Table::Messungen, &main);
            // isFile follows links, so it is false for the pipe and for the link to /dev/zero; a
            // save that had put a regular file in their place would make it true.
            QVERIFY(!QFileInfo(path).isFile());
        }
    }
};

GLYCORA_TEST(StartFileErrorsTest)

#include "StartFileErrorsTest.moc"
