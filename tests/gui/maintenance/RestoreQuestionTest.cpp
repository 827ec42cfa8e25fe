/*
 * Writes a small backup, picks it in the restore window and checks that the question asked before
 * anything is restored counts the files in the right singular or plural.
 */
#include "TestMain.h"
#include "TempDataFolder.h"
#include "TestFiles.h"

#include "base/maintenance/Sicherung.h"
#include "base/util/AppPaths.h"
#include "gui/maintenance/datensicherung1.h"
#include "doubles/TestDialogs.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The question before a restore names how many files the backup holds, in proper German.
class RestoreQuestionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>(TempDataFolder::Defaults);
        QVERIFY2(m_dir->valid(), m_dir->why());
    }
    void cleanup() { m_dir.reset(); }

    void countOfFiles_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("says");
        // The full stop matters: "1 Datei" without it would also be found in "1 Dateien".
        QTest::newRow("one") << QStringList{"messungen.dat"} << QStringLiteral("Sie enthält 1 Datei.");
        QTest::newRow("two") << QStringList{"messungen.dat", "laborwerte.dat"}
                             << QStringLiteral("Sie enthält 2 Dateien.");
    }
    void countOfFiles()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, says);
        QStringList paths;
        for (const QString& name : std::as_const(names))
            paths << AppPaths::dataFile(name);
        Sicherung::Sicherung_schreiben(paths, m_dir->filePath(QStringLiteral("teil.dsi")));

        TestDialogs dialogs;
        // Queued ahead, since the question is answered within the click on Command2. No ends the
        // run there, with the question as the single message.
        dialogs.queueAnswer(Dialogs::No);
        // Built after the backup is written, so that its file list can hold it.
        datensicherung1 d;
        const auto items = d.File1->findItems(QStringLiteral("teil.dsi"), Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        d.File1->setCurrentItem(items.first());
        // Setting the current item from code does not emit itemClicked, so the click is signalled
        // by hand.
        emit d.File1->itemClicked(items.first());
        d.Command2->click();
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages.first().text.contains(says), qPrintable(dialogs.messages.first().text));
    }
};

GLYCORA_TEST(RestoreQuestionTest)

#include "RestoreQuestionTest.moc"
