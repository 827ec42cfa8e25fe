/*
 * Provokes failures in the PDF writer and checks the message box the user would get. Each action
 * runs through guarded, which turns the exception into a German report, while TestDialogs collects
 * the message in place of a real box. A second test looks up the error numbers directly in
 * AppError, including some that no action here provokes.
 */
#include "TestMain.h"
// The writer's errors as the user sees them: mapped into the program's one error table.

#include "PdfTestTools.h"
#include "base/util/AppError.h"
#include "gui/widgets/Fehler.h"
#include "doubles/TestDialogs.h"
#include "pdf/clsPDF.h"

#include <QtTest>

#include <functional>

using namespace pdftest;

class TestPdfErrorReport : public QObject {
    Q_OBJECT
private slots:
    void reportedInGerman_data();
    void reportedInGerman();
    void everyNumberHasItsText();
};

void TestPdfErrorReport::reportedInGerman_data()
{
    QTest::addColumn<std::function<void()>>("action");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    using F = std::function<void()>;
    // The expected description is the table's text for the number, followed by a detail from the
    // writer, here the name of the property.
    QTest::newRow("invalid property") << F([] { clsPDF().setWidth(0); }) << 5
                                      << QStringLiteral("Unzulässiger Prozeduraufruf oder ungültiges Argument: Width");
    QTest::newRow("overflow") << F([] { clsPDF().setFontSize(70000); }) << 6 << QStringLiteral("Überlauf: FontSize");
    QTest::newRow("picture without pixels") << F([] { clsPDF().DrawPicture(0, 0, 10, 10, RgbPicture(0, 0)); }) << 481
                                            << QStringLiteral("Ungültiges Bild: Bild ohne Bildpunkte");
    // The folder is never created, so saving fails on the path and not on the file. The path is
    // captured by value since the action runs later.
    const QString missing = tempPath("fehlt/x.pdf");
    QTest::newRow("missing folder") << F([missing] { clsPDF().SavePDF(missing.toStdString()); }) << 76
                                    << QStringLiteral("Pfad nicht gefunden: ") + missing;
}

void TestPdfErrorReport::reportedInGerman()
{
    QFETCH(std::function<void()>, action);
    QFETCH(int, number);
    QFETCH(QString, description);
    // Must exist before guarded runs, because the report is read from it afterwards.
    TestDialogs dialogs;
    // guarded returns false for a failed action, and exactly one message must have been shown.
    QVERIFY(!guarded(action, ReportKind::Box));
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.at(0).text, QStringLiteral("Es ist folgender Fehler aufgetreten:\n\nFehler-Nr.:\n")
                                              + QString::number(number) + QStringLiteral("\n\nBeschreibung:\n")
                                              + description);
}

void TestPdfErrorReport::everyNumberHasItsText()
{
    for (int number : {5, 6, 7, 53, 57, 61, 75, 76, 481})
        QVERIFY2(!AppError::describe(number).isEmpty(), qPrintable(QString::number(number)));
}

GLYCORA_TEST(TestPdfErrorReport)

#include "ErrorReportTest.moc"
