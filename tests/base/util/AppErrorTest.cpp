/*
 * Checks the two ways an AppError is made from a foreign failure: from a system error number with
 * a fallback, and from the values of the PDF writer. Both are table-driven, each row giving the
 * input and the expected number. The descriptions are compared as well, with and without a detail
 * behind the text.
 */
#include "TestMain.h"
#include "base/util/AppError.h"

#include <QTest>

#include <cerrno>

class AppErrorTest : public QObject {
    Q_OBJECT
private slots:
    // The one mapping from system errors to the classic numbers.
    void fromErrno_data()
    {
        // In the rows with a known error the fallback differs from the expected number, so merely
        // returning the fallback would fail. That is why EIO, expected as 57, comes with 75, and
        // EISDIR, expected as 75, with 57.
        QTest::addColumn<int>("err");
        QTest::addColumn<int>("fallback");
        QTest::addColumn<int>("number");
        QTest::newRow("missing file") << ENOENT << 75 << 53;
        QTest::newRow("not a folder on the way") << ENOTDIR << 75 << 76;
        QTest::newRow("permission") << EACCES << 75 << 70;
        QTest::newRow("not permitted") << EPERM << 75 << 70;
        QTest::newRow("disk full") << ENOSPC << 75 << 61;
        QTest::newRow("quota") << EDQUOT << 75 << 61;
        QTest::newRow("file size limit") << EFBIG << 57 << 61;
        QTest::newRow("I/O error") << EIO << 75 << 57;
        QTest::newRow("folder in the way") << EISDIR << 57 << 75;
        QTest::newRow("read-only file system") << EROFS << 57 << 70;
        QTest::newRow("exists") << EEXIST << 75 << 58;
        QTest::newRow("too many files") << EMFILE << 75 << 67;
        // The same unmapped error with two fallbacks: each time the fallback itself must come
        // back.
        QTest::newRow("unknown, open") << EINVAL << 75 << 75;
        QTest::newRow("unknown, write") << EINVAL << 57 << 57;
    }
    void fromErrno()
    {
        QFETCH(int, err);
        QFETCH(int, fallback);
        QFETCH(int, number);
        QCOMPARE(AppError::numberForErrno(err, fallback), number);
        const AppError e = AppError::fromErrno(err, QStringLiteral("messungen.dat"), fallback);
        QCOMPARE(e.number(), number);
        // The table text, then ": " and the detail; ENOENT gives 53 and so "Datei nicht gefunden:
        // messungen.dat".
        QCOMPARE(e.description(), AppError::describe(number) + QStringLiteral(": messungen.dat"));
        // Both sides above use describe(), so an empty text would go unnoticed there.
        QVERIFY(!AppError::describe(number).isEmpty());
        // An empty detail must leave no ": " behind.
        QCOMPARE(AppError::fromErrno(err, QString(), fallback).description(), AppError::describe(number));
    }

    // The PDF writer hands over plain values; the German text comes from the one table.
    void fromPdf_data()
    {
        // Each row sets either number or systemError and leaves the other 0.
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("systemError");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("expectedNumber");
        QTest::addColumn<QString>("description");
        QTest::newRow("invalid picture") << 481 << 0 << "bild.png" << 481
                                         << QStringLiteral("Ungültiges Bild: bild.png");
        QTest::newRow("overflow") << 6 << 0 << "Zahl" << 6 << QStringLiteral("Überlauf: Zahl");
        QTest::newRow("no detail") << 75 << 0 << "" << 75 << QStringLiteral("Fehler beim Zugriff auf Pfad/Datei");
        // With number 0 the system error decides: ENOSPC becomes 61, as in fromErrno().
        QTest::newRow("disk full by errno")
            << 0 << ENOSPC << "/tmp/a.pdf" << 61 << QStringLiteral("Datenträger voll: /tmp/a.pdf");
        QTest::newRow("I/O error by errno")
            << 0 << EIO << "a.pdf" << 57 << QStringLiteral("Fehler beim Lesen von/Schreiben auf Gerät: a.pdf");
        // Umlauts must survive the way through std::string, which toStdString() fills with UTF-8.
        QTest::newRow("UTF-8 detail") << 53 << 0 << "Größe.txt" << 53
                                      << QStringLiteral("Datei nicht gefunden: Größe.txt");
        // 1004 keeps its number and gets the general text.
        QTest::newRow("unknown number") << 1004 << 0 << "" << 1004
                                        << QStringLiteral("Anwendungs- oder objektdefinierter Fehler");
    }
    void fromPdf()
    {
        QFETCH(int, number);
        QFETCH(int, systemError);
        QFETCH(QString, detail);
        QFETCH(int, expectedNumber);
        QFETCH(QString, description);
        const AppError e = AppError::fromPdf(number, detail.toStdString(), systemError);
        QCOMPARE(e.number(), expectedNumber);
        QCOMPARE(e.description(), description);
    }
};

GLYCORA_TEST(AppErrorTest)

#include "AppErrorTest.moc"
