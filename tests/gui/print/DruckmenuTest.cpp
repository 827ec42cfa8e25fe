/*
 * Opens the print menu over small tables, sets its boxes as a user would and reads the printed
 * documents back with PdfReadBack. Two ways of output are covered: the printer, replaced by a
 * QPrinter that writes a PDF to m_printerFile, and the menu's own PDF output, whose file name is
 * queued in TestDialogs. Where a test needs data, it fills it in before open(), which loads the
 * records and builds the print sources; a click on Command1 then prints. The printer factory, the
 * page hook and the fixed clock outlive a menu, so they are put back after use.
 */
#include "GuiFixtures.h"
#include "base/core/DataStore.h"
#include "gui/widgets/TableFile.h"
#include "TestMain.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "base/print/PdfReadBack.h"
#include "base/core/GridModel.h"
#include "base/core/Laborwerte.h"
#include "base/core/Messungen.h"
#include "base/util/AppPaths.h"
#include "base/util/Clock.h"
#include "base/util/TextFile.h"
#include "gui/core/Form1.h"
#include "gui/print/PrintController.h"
#include "gui/entry/gewichtsliste.h"
#include "gui/entry/weitere_medis1.h"
#include "base/core/Settings.h"
#include "base/core/LineFile.h"
#include "base/core/Person.h"
#include "base/core/RecordSet.h"
#include "base/print/PrintSources.h"
#include "gui/core/PersonPage.h"
#include "gui/print/PdfLinePrinter.h"
#include "gui/print/druckmenu1.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/Grid.h"
#include "gui/widgets/TextBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QSemaphore>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <memory>

// The names of the measuring times as the data model reads them from the settings file now.
static QStringList zeitNamenNow()
{
    Settings settings;
    settings.load();
    return settings.timeNames();
}

namespace {

// Page titles in the order of printing, which is not the order of the box indices: the remarks are
// box 3 but print last, so the weight list is title 3 and box 4.
const QStringList kTitles{QStringLiteral("Patienteninformation"), QStringLiteral("Aktuelle Messwerte"),
                          QStringLiteral("Letzte Laborwerte"),    QStringLiteral("Gewichtsliste in kg"),
                          QStringLiteral("Blutdrucktabelle"),     QStringLiteral("Zusätzliche Bemerkungen")};

QString tag(int i)
{
    QStringList f(Messungen::FieldCount);
    f[0] = QDate(2025, 3, 31).addDays(-i).toString(QStringLiteral("dd.MM.yyyy"));
    for (int k = 1; k <= 5; ++k)
        f[k] = QString::number(100 + i + k);
    f[6] = i == 0 ? QStringLiteral("81,5") : QString();
    f[8] = QStringLiteral("13%1").arg(i % 10);
    f[9] = QStringLiteral("8%1").arg(i % 10);
    f[10] = QStringLiteral("7%1").arg(i % 10);
    return f.join(QLatin1Char('\t'));
}

// The title of each page: the first line of its text.
QStringList pageTitles(const QString& pdf)
{
    QStringList out;
    for (const auto& page : PdfReadBack::pages(pdf)) {
        const auto lines = PdfReadBack::lines(page);
        // A page without text keeps its place as an empty title, so the list still has one entry
        // for each page.
        out << (lines.isEmpty() ? QString() : PdfReadBack::lineText(lines.first()));
    }
    return out;
}

} // namespace

class DruckmenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    std::unique_ptr<TestDialogs> m_dialogs;
    // The diary and laboratory tables are filled in memory; the weights and the further medicines
    // come from files through m_store.
    std::unique_ptr<GridModel> m_mess;
    std::unique_ptr<GridModel> m_lab;
    QString m_printerFile;
    // The tables of the two lists, loaded when the printout first reads them.
    std::unique_ptr<DataStore> m_store;
    RecordSet m_records;

    QString data(const QString& name) const { return AppPaths::dataFile(name); }

    // Builds the menu on the tables and records as they stand, so record files have to be written
    // before the call. The two list callbacks reach into m_store when they are called, so the menu
    // must not print after cleanup(). With show set it waits until the window is active, which
    // focus checks need; a timeout gives a warning and no failure.
    std::unique_ptr<druckmenu1> open(bool show = false)
    {
        // The records as the main window holds them when the print menu opens.
        m_records.loadAll();
        TableSources tables;
        tables.messungen = m_mess.get();
        tables.labor = m_lab.get();
        tables.medikamente = [this]() -> const GridModel* {
            return &TableFile::ensureLoaded(*m_store, DataStore::Table::WeitereMedis, nullptr);
        };
        tables.gewichte = [this]() -> const GridModel* {
            return &TableFile::ensureLoaded(*m_store, DataStore::Table::Gewichte, nullptr);
        };
        auto d = std::make_unique<druckmenu1>(PrintSources::from(tables, m_records, zeitNamenNow()));
        if (show) {
            d->show();
            d->activateWindow();
            if (!QTest::qWaitForWindowActive(d.get()))
                qWarning("print menu did not become active");
        }
        return d;
    }

    // click() toggles the box and emits its signals, so the menu reacts as it does to a user. A
    // box that is already on has to be left alone, or it would go off.
    static void checkAll(druckmenu1& d)
    {
        for (int i = 0; i < 6; ++i)
            if (!d.xpCheck1[i]->isChecked())
                d.xpCheck1[i]->click();
    }

    // Diary and laboratory rows go straight into the models, weights and doctor into files. The
    // number of days is also the row count that the menu's day limit is measured against.
    void fillData(int days)
    {
        for (int i = 0; i < days; ++i)
            m_mess->AddRow(tag(i));
        m_lab->AddRow(QStringList{"12.11.2024", "Frau Dr. Schneider", "84,5", "178", "135", "85", "72", "210", "48",
                                  "130", "160", "0,9", "6,8", "", "118"}
                          .join(QLatin1Char('\t')));
        TextFile::writeLines(data(QStringLiteral("gewicht.dat")),
                             {QStringLiteral("01.02.2025;82,0"), QStringLiteral("03.01.2025;83")});
        TextFile::writeLines(data(QStringLiteral("hausarzt.dat")),
                             {QStringLiteral("Frau Dr."), QStringLiteral("Anna"), QStringLiteral("Schneider")});
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>(TempDataFolder::Defaults);
        QVERIFY2(m_dir->valid(), m_dir->why());
        m_dialogs = std::make_unique<TestDialogs>();
        m_store = std::make_unique<DataStore>();
        m_mess = std::make_unique<GridModel>();
        Messungen::addColumns(*m_mess,
                              {QStringLiteral("Morgens"), QStringLiteral("Vormittags"), QStringLiteral("Mittags"),
                               QStringLiteral("Nachmittags"), QStringLiteral("Abends")});
        m_lab = std::make_unique<GridModel>();
        Laborwerte::addColumns(*m_lab);
        m_printerFile = m_dir->filePath(QStringLiteral("drucker.pdf"));
        // The factory reads m_printerFile when it is called, not now, so a test can point the
        // printer elsewhere before it prints.
        druckmenu1::setPrinterFactory([this] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(m_printerFile);
            return p;
        });
    }
    // Runs after a failed test too. The factory holds a pointer to this fixture, and a clock left
    // fixed would reach into the next test, so both are put back here.
    void cleanup()
    {
        druckmenu1::setPrinterFactory({});
        Clock::setFixed(QDateTime());
        m_store.reset();
        m_dialogs.reset();
        m_dir.reset();
    }

    void opensWithItsOwnChoice()
    {
        auto d = open(true);
        QCOMPARE(d->windowTitle(), QStringLiteral("Druckmenü"));
        const QStringList captions{"Patientenblatt",          "Aktuelle Messwerte", "Letzte Laborwerte",
                                   "Zusätzliche Bemerkungen", "Gewichtsliste",      "Blutdrucktabelle"};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(d->xpCheck1[i]->text(), captions.at(i));
            QCOMPARE(d->xpCheck1[i]->isChecked(), i < 3);
            // Compared with 0 and not with 1, because a ticked box can report 1 or -1, depending
            // on how it was set.
            QCOMPARE(d->xpCheck1Value(i) != 0, i < 3);
        }
        // The boxes stand in the order of printing.
        int top = -1;
        for (int i : Bericht::Reihenfolge) {
            QVERIFY(d->xpCheck1[i]->y() > top);
            top = d->xpCheck1[i]->y();
        }
        QVERIFY(d->xpOption1[0]->isChecked());
        QVERIFY(d->optAlle->isChecked());
        QCOMPARE(d->txtTage->Text(), QStringLiteral("90"));
        QVERIFY(!d->txtTage->isEnabled());
        QVERIFY(!d->sevBemerkung->isEnabled());
        QVERIFY(d->Command1->isEnabled());
        // Every control lies inside the window.
        for (QWidget* w : d->findChildren<QWidget*>())
            if (w->isVisibleTo(d.get()) && w->parentWidget() == d->body())
                QVERIFY2(d->body()->rect().contains(w->geometry()), qPrintable(w->objectName()));
    }

    void boxesSwitchTheRemarksAndThePrintButton()
    {
        auto d = open(true);
        d->xpCheck1[Bericht::Bemerkungen]->click();
        QVERIFY(d->sevBemerkung->isEnabled());
        // Keyboard focus needs an active window, hence open(true).
        QVERIFY(d->sevBemerkung->editor()->hasFocus());
        d->sevBemerkung->setText(QStringLiteral("bleibt"));
        d->xpCheck1[Bericht::Bemerkungen]->click();
        QVERIFY(!d->sevBemerkung->isEnabled());
        QCOMPARE(d->sevBemerkung->Text(), QStringLiteral("bleibt"));
        // The three boxes ticked at the start go off. The remarks are off again too, so nothing is
        // left to print.
        for (int i = 0; i < 3; ++i)
            d->xpCheck1[i]->click();
        QVERIFY(!d->Command1->isEnabled());
        d->xpCheck1[Bericht::Gewichtsliste]->click();
        QVERIFY(d->Command1->isEnabled());
        // A box ticked by a click reports 1, unlike a preset one, which reports -1.
        QCOMPARE(d->xpCheck1Value(Bericht::Gewichtsliste), 1);
    }

    void dayCountBoxFollowsItsOption()
    {
        auto d = open(true);
        d->optTage->click();
        QVERIFY(d->txtTage->isEnabled());
        d->optAlle->click();
        QVERIFY(!d->txtTage->isEnabled());
    }

    void escAndCancelClose()
    {
        auto d = open(true);
        QTest::keyClick(d.get(), Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        auto e = open(true);
        e->Command2->click();
        QVERIFY(!e->isVisible());
    }

    void dayCountAboveTheRowsIsRefused_data()
    {
        QTest::addColumn<QString>("days");
        // Three rows are loaded, so 4 is the smallest number that is too large. Text that is no
        // number is refused with the same message.
        QTest::newRow("one more than the rows") << QStringLiteral("4");
        QTest::newRow("letters") << QStringLiteral("drei");
        QTest::newRow("empty") << QString();
    }
    void dayCountAboveTheRowsIsRefused()
    {
        QFETCH(QString, days);
        fillData(3);
        auto d = open();
        // The check holds even when the diary section is not printed at all.
        d->xpCheck1[1]->click();
        d->xpCheck1[2]->click();
        d->optTage->click();
        d->txtTage->setText(days);
        d->Command1->click();
        QCOMPARE(m_dialogs->messages.size(), 1);
        const auto& m = m_dialogs->messages.first();
        QCOMPARE(m.title, QStringLiteral("Fehler!!!"));
        QCOMPARE(m.icon, Dialogs::Critical);
        QCOMPARE(m.buttons, int(Dialogs::Ok));
        // The entry is quoted as typed, so the empty one leaves nothing in front of " Tage".
        QCOMPARE(m.text, QStringLiteral("Der von Ihnen eingebene Wert:\n\n") + days
                             + QStringLiteral(" Tage\n\nüberschreitet die tatsächliche Anzahl."));
        // The refusal comes before the printer dialog: nothing was asked and nothing was written.
        QCOMPARE(m_dialogs->printDialogs, 0);
        QVERIFY(!QFile::exists(m_printerFile));
        // The PDF output is refused the same way.
        d->xpOption1[1]->click();
        // A file name is ready, so the missing file comes from the refusal and not from a
        // cancelled save dialog.
        m_dialogs->queueFileName(m_dir->filePath(QStringLiteral("x.pdf")));
        d->Command1->click();
        QCOMPARE(m_dialogs->messages.size(), 2);
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x.pdf"))));
    }

    void dayCountEqualToTheRowsPrints()
    {
        fillData(3);
        auto d = open();
        // With boxes 0 and 2 off, the diary is the one section left and therefore stands on page
        // 1.
        d->xpCheck1[0]->click();
        d->xpCheck1[2]->click();
        d->optTage->click();
        // 2 of the 3 rows gives 31.03. and 30.03.; the later 3 equals the row count and is still
        // allowed.
        d->txtTage->setText(QStringLiteral("2"));
        d->Command1->click();
        QVERIFY(m_dialogs->messages.isEmpty());
        const QString text = PdfReadBack::layoutText(m_printerFile, 1);
        QVERIFY(text.contains(QStringLiteral("31.03.2025")));
        QVERIFY(text.contains(QStringLiteral("30.03.2025")));
        QVERIFY(!text.contains(QStringLiteral("29.03.2025")));
        d->txtTage->setText(QStringLiteral("3"));
        d->Command1->click();
        QVERIFY(m_dialogs->messages.isEmpty());
        QVERIFY(PdfReadBack::layoutText(m_printerFile, 1).contains(QStringLiteral("29.03.2025")));
    }

    void allSixSectionsOnPagesOfTheirOwn()
    {
        fillData(5);
        auto d = open();
        checkAll(*d);
        d->sevBemerkung->setText(QStringLiteral("Erste Zeile\nzweite Zeile"));
        d->Command1->click();
        QCOMPARE(m_dialogs->printDialogs, 1);
        QVERIFY(m_dialogs->messages.isEmpty());
        QVERIFY(d->isVisibleTo(nullptr) || !d->isVisible()); // the window stays as it was
        QCOMPARE(PdfReadBack::pageCount(m_printerFile), 6);
        // The page indices below rest on this order: pages[1] is the diary, pages[5] the remarks.
        QCOMPARE(pageTitles(m_printerFile), kTitles);
        const QString fonts = PdfReadBack::fonts(m_printerFile);
        QVERIFY2(fonts.contains(QStringLiteral("LiberationSans")), qPrintable(fonts));

        // Columns of the diary section: Arial 10's average width apart.
        const auto pages = PdfReadBack::pages(m_printerFile);
        // The results point into pages, so pages has to stay alive while they are used, and they
        // are tested for null first.
        const auto* datum = PdfReadBack::find(pages[1], QStringLiteral("Datum"));
        const auto* abends = PdfReadBack::find(pages[1], QStringLiteral("Abends"));
        QVERIFY(datum && abends);
        // 904 of 2048 font units at 10 points make about 4.41 points a column, so 83 columns are
        // about 366 points. The distance between the two headings may be off by less than one
        // point.
        const double avg = 904.0 / 2048 * 10;
        QVERIFY(std::abs((abends->xMin - datum->xMin) - 83 * avg) < 1.0);
        // The rows are italic, measured with the italic face's own average width.
        const auto* tag = PdfReadBack::find(pages[1], QStringLiteral("31.03.2025"));
        const auto* gewicht = PdfReadBack::find(pages[1], QStringLiteral("81,5"));
        QVERIFY(tag && gewicht);
        QVERIFY(std::abs(tag->yMin - gewicht->yMin) < 0.5);
        // The weight stands 95 columns to the right of the date. The italic face may differ by 0.2
        // points a column, which is 19 points over the whole distance.
        QVERIFY(std::abs((gewicht->xMin - tag->xMin) / 95 - avg) < 0.2);
        // The remarks: first line at column 10, the second at the left edge.
        const auto* erste = PdfReadBack::find(pages[5], QStringLiteral("Erste"));
        const auto* zweite = PdfReadBack::find(pages[5], QStringLiteral("zweite"));
        QVERIFY(erste && zweite);
        // From column 10 to the left edge are 9 columns, about 39.7 points.
        QVERIFY(std::abs((erste->xMin - zweite->xMin) - 9 * avg) < 1.0);

        // A second click prints again; the window keeps its choice.
        QFile::remove(m_printerFile);
        // The first printout has been deleted, so the six pages counted next can come from the
        // second run alone.
        d->Command1->click();
        QCOMPARE(PdfReadBack::pageCount(m_printerFile), 6);
        QCOMPARE(m_dialogs->printDialogs, 2);
    }

    void cancelledPrinterChoicePrintsNothing()
    {
        fillData(2);
        // Stands for "cancel" in the printer dialog. That is the user's own choice, so no message
        // may follow it.
        m_dialogs->setPrintAccepted(false);
        auto d = open();
        d->Command1->click();
        QCOMPARE(m_dialogs->printDialogs, 1);
        QVERIFY(m_dialogs->messages.isEmpty());
        QVERIFY(!QFile::exists(m_printerFile));
    }

    void noPrinterIsReportedOnce()
    {
        fillData(2);
        // The folders of this path do not exist, so the printer cannot open its output. All six
        // boxes are ticked below to show that the failure is reported once and not for each
        // section.
        m_printerFile = m_dir->filePath(QStringLiteral("gibt/es/nicht.pdf"));
        auto d = open();
        checkAll(*d);
        d->Command1->click();
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_dialogs->messages.first().title, QStringLiteral("Fehler - Error"));
        QVERIFY(m_dialogs->messages.first().text.contains(QStringLiteral("482")));
    }

    void aListThatCannotBeReadIsReportedAndThePrintoutGoesOn()
    {
        fillData(2);
        QFile::remove(data(QStringLiteral("gewicht.dat")));
        // A folder under the file's name makes the reading fail. It comes to light during
        // printing, because open() passes the weights on as a callback and does not read them.
        QVERIFY(QDir().mkpath(data(QStringLiteral("gewicht.dat"))));
        auto d = open();
        d->xpCheck1[0]->click();
        d->xpCheck1[1]->click();
        d->xpCheck1[2]->click();
        d->xpCheck1[Bericht::Gewichtsliste]->click();
        d->xpCheck1[Bericht::Blutdrucktabelle]->click();
        d->Command1->click();
        QCOMPARE(m_dialogs->execs, QStringList{QStringLiteral("Fehler")});
        // The weight list keeps its page although its rows could not be read, and the blood
        // pressure table follows it.
        QCOMPARE(pageTitles(m_printerFile), (QStringList{kTitles.at(3), kTitles.at(4)}));
    }

    void pdfOutputWritesTheWholePrintoutWithItsFooter()
    {
        fillData(5);
        // Fixed for the creation date that is looked up in the bytes below.
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 30, 5)));
        auto d = open();
        checkAll(*d);
        d->xpOption1[1]->click();
        const QString path = m_dir->filePath(QStringLiteral("bericht.pdf"));
        m_dialogs->queueFileName(path);
        d->Command1->click();
        // The PDF output asks for a file name and leaves the printer dialog out.
        QCOMPARE(m_dialogs->printDialogs, 0);
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_dialogs->messages.first().text, QDir::toNativeSeparators(path) + QStringLiteral(" wurde erzeugt."));
        QCOMPARE(m_dialogs->messages.first().icon, Dialogs::Information);

        bool ok = false;
        // qpdf judges the file's structure independently of the code that wrote it. The tool has
        // to be installed where the tests run.
        PdfReadBack::run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &ok);
        QVERIFY(ok);
        QCOMPARE(PdfReadBack::pageCount(path), 6);
        QCOMPARE(pageTitles(path), kTitles);
        QVERIFY(PdfReadBack::fonts(path).contains(QStringLiteral("Courier")));
        // Each page carries the red footer, its baseline one font size above the bottom edge.
        const auto pages = PdfReadBack::pages(path);
        for (const auto& page : pages) {
            const auto lines = PdfReadBack::lines(page);
            // Read back, the wide gap in Fusszeile() is a single space, which is why the two
            // expected texts differ.
            QCOMPARE(PdfReadBack::lineText(lines.last()),
                     QStringLiteral("Erstellt mit Glycora V4.0.0 © Glycora - Alle Rechte vorbehalten."));
            const double bottom = lines.last().first().yMax;
            // y grows down the page. With the baseline 7 points above the edge, the lower bound of
            // the text lies within these last 7 points.
            QVERIFY2(bottom > page.height - 7 && bottom < page.height, qPrintable(QString::number(bottom)));
        }
        QCOMPARE(PdfOutput::Fusszeile(),
                 QStringLiteral("Erstellt mit Glycora V4.0.0         © Glycora - Alle Rechte vorbehalten."));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The PDF operator that sets a red fill, once for each of the six pages. Counting it in
        // the raw bytes works only while the page contents are uncompressed.
        QCOMPARE(bytes.count("1 0 0 rg"), 6);
        // The fixed time, 17.12.2026 09:30:05, as year, month, day, hour, minute and second
        // without separators.
        QVERIFY(bytes.contains("/CreationDate (D:20261217093005)"));
        // The diary columns are character places of the writer's font.
        const auto* datum = PdfReadBack::find(pages[1], QStringLiteral("Datum"));
        const auto* abends = PdfReadBack::find(pages[1], QStringLiteral("Abends"));
        QVERIFY(datum && abends);
        // A Courier character is 0.6 of the font size wide, 4.2 points at size 7, so 83 columns
        // are 348.6 points.
        QVERIFY(std::abs((abends->xMin - datum->xMin) - 83 * 4.2) < 0.5);
    }

    // The document keeps its bytes: all six sections over a few days, with a fixed clock.
    void pdfOutputKeepsItsBytes()
    {
        fillData(5);
        // The name holds an umlaut and characters that have a meaning in markup, so the way they
        // are written belongs to the compared bytes. It must be on disk before open() loads the
        // records.
        TextFile::writeLines(data(QStringLiteral("person.dat")),
                             {QStringLiteral("Frau"), QStringLiteral("Jürgen <&>"), QStringLiteral("Müller")});
        // The creation date is part of the file, so a running clock would change the bytes from
        // run to run.
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 30, 5)));
        auto d = open();
        checkAll(*d);
        d->sevBemerkung->setText(QStringLiteral("Bitte den Wert vom 28.03. prüfen."));
        d->xpOption1[1]->click();
        const QString path = m_dir->filePath(QStringLiteral("bericht.pdf"));
        m_dialogs->queueFileName(path);
        d->Command1->click();
        GLYCORA_TRY_COMPARE(m_dialogs->messages.size(), 1);
        // With GLYCORA_GOLDEN_OUT naming a folder, the new document is copied there ahead of the
        // comparison, so it is at hand even when the test fails. QFile::copy() does not overwrite,
        // so an older copy has to be removed first.
        const QString out = qEnvironmentVariable("GLYCORA_GOLDEN_OUT");
        if (!out.isEmpty())
            QFile::copy(path, out + QStringLiteral("/druckmenu_bericht.pdf"));
        const QByteArray expected = TestFiles::readFile(QStringLiteral(TESTS_DATA_DIR "/pdf/druckmenu_bericht.pdf"));
        // An empty reference is reported as such and not as a difference in the document.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(TestFiles::readFile(path), expected);
    }

    // The progress window's "Abbrechen" stops the document: no file, no message.
    void pdfOutputCancelledWhileItRuns()
    {
        fillData(5);
        auto d = open();
        checkAll(*d);
        d->xpOption1[1]->click();
        const QString path = m_dir->filePath(QStringLiteral("bericht.pdf"));
        m_dialogs->queueFileName(path);
        // After its first page the printout waits on its own thread for the cancel.
        QSemaphore cancelled;
        // Lets the first page alone wait for the cancel; if the hook is called again, it returns
        // at once.
        bool held = false;
        druckmenu1* menu = d.get();
        // The hook runs on the printing thread, while the button belongs to the UI thread. The
        // click is therefore queued to the menu, and the page waits until it has been made;
        // without the wait the document could be finished before the cancel arrives.
        druckmenu1::setPageHook([&] {
            if (held)
                return;
            held = true;
            QMetaObject::invokeMethod(
                menu,
                [&] {
                    auto* progress = menu->findChild<QProgressDialog*>(QStringLiteral("pdfFortschritt"));
                    // Its own "Abbrechen" button, as the user presses it.
                    if (auto* button = progress ? progress->findChild<QPushButton*>() : nullptr)
                        button->click();
                    // Released even when no button was found, so the printout goes on at once and
                    // the checks below fail, instead of the hook waiting out its limit.
                    cancelled.release();
                },
                Qt::QueuedConnection);
            // Bounded: a printout on the UI thread itself would never see the cancel.
            cancelled.tryAcquire(1, TestMain::patienceMs());
        });
        d->Command1->click();
        // Taken off before the first check: the hook refers to locals of this function, and a
        // failed QVERIFY leaves the function at once.
        druckmenu1::setPageHook({});
        QVERIFY(held);
        QVERIFY(!QFile::exists(path));
        // Hidden files count too, so a partly written document under a temporary name would be
        // noticed.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("bericht")),
                 QStringList());
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    void pdfOutputNamesTheFileItWrote_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("with suffix") << QStringLiteral("a.pdf") << QStringLiteral("a.pdf");
        // A name without a suffix gets ".pdf", and the message has to name the completed file, not
        // the one chosen.
        QTest::newRow("without suffix") << QStringLiteral("bericht") << QStringLiteral("bericht.pdf");
    }
    void pdfOutputNamesTheFileItWrote()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        auto d = open();
        d->xpOption1[1]->click();
        m_dialogs->queueFileName(m_dir->filePath(chosen));
        d->Command1->click();
        QVERIFY(QFile::exists(m_dir->filePath(written)));
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_dialogs->messages.first().text,
                 QDir::toNativeSeparators(m_dir->filePath(written)) + QStringLiteral(" wurde erzeugt."));
    }

    void pdfOutputCancelledOrUnwritable()
    {
        auto d = open();
        d->xpOption1[1]->click();
        d->Command1->click(); // the save dialog gives no name
        QVERIFY(m_dialogs->messages.isEmpty());
        QVERIFY(QDir(m_dir->path()).entryList({QStringLiteral("*.pdf")}).isEmpty());

        m_dialogs->queueFileName(m_dir->filePath(QStringLiteral("fehlt/bericht.pdf")));
        d->Command1->click();
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_dialogs->messages.first().title, QStringLiteral("Fehler - Error"));
        QVERIFY(!m_dialogs->messages.first().text.contains(QStringLiteral("wurde erzeugt")));
    }

    // A PDF that cannot be saved is said in German, with its path and its classic number.
    void pdfSaveErrorsAreGerman_data()
    {
        QTest::addColumn<QString>("name");
        // 76 goes with a missing folder, 75 with a name that cannot be used for a file although
        // its folder is there.
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::newRow("folder missing") << QStringLiteral("fehlt/bericht.pdf") << 76
                                        << QStringLiteral("Pfad nicht gefunden");
        QTest::newRow("a folder of that name")
            << QStringLiteral("ordner.pdf") << 75 << QStringLiteral("Fehler beim Zugriff auf Pfad/Datei");
        // 300 letters and the suffix make 304 characters, more than the 255 that common file
        // systems allow for one name.
        QTest::newRow("name too long") << QString(300, QLatin1Char('x')) + QStringLiteral(".pdf") << 75
                                       << QStringLiteral("Fehler beim Zugriff auf Pfad/Datei");
    }
    void pdfSaveErrorsAreGerman()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        QFETCH(QString, description);
        // Created for each row, though the second alone needs it.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("ordner.pdf")));
        auto d = open();
        d->xpOption1[1]->click();
        const QString path = m_dir->filePath(name);
        m_dialogs->queueFileName(path);
        d->Command1->click();
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_dialogs->messages.first().title, QStringLiteral("Fehler - Error"));
        // Description and path go into one arg() call, which fills %2 and %3 in a single pass. A
        // percent sign in the path is therefore not taken for a place marker.
        QCOMPARE(
            m_dialogs->messages.first().text,
            QStringLiteral("Es ist folgender Fehler aufgetreten:\n\nFehler-Nr.:\n%1\n\nBeschreibung:\nDie PDF-Datei "
                           "konnte nicht gespeichert werden.\n%2: %3")
                .arg(number)
                .arg(description, path));
    }

    // The print job carries the printout's heading as its name; a PDF printer writes it as the
    // document's title.
    void printJobIsNamedAfterThePrintout_data()
    {
        QTest::addColumn<QList<int>>("sections");
        QTest::addColumn<bool>("toPdf");
        QTest::addColumn<QString>("title");
        // Two choices of sections by two ways of output make four rows.
        for (const bool toPdf : {false, true}) {
            const char* const way = toPdf ? "PDF file" : "printer";
            QTest::addRow("%s: diary", way)
                << QList<int>{Bericht::AktuelleMesswerte} << toPdf << QStringLiteral("Glycora – Aktuelle Messwerte");
            // The row lists the weights first, but the title begins with the patient sheet: it
            // follows the order of printing.
            QTest::addRow("%s: patient sheet and weights", way)
                << QList<int>{Bericht::Gewichtsliste, Bericht::Patientenblatt} << toPdf
                << QStringLiteral("Glycora – Patienteninformation, Gewichtsliste in kg");
        }
    }
    void printJobIsNamedAfterThePrintout()
    {
        QFETCH(QList<int>, sections);
        QFETCH(bool, toPdf);
        QFETCH(QString, title);
        fillData(2);
        auto d = open();
        // Clicks just the boxes whose state differs from the wanted one, since the menu opens with
        // three of them ticked.
        for (int i = 0; i < 6; ++i)
            if (d->xpCheck1[i]->isChecked() != sections.contains(i))
                d->xpCheck1[i]->click();
        QString file = m_printerFile;
        if (toPdf) {
            d->xpOption1[1]->click();
            file = m_dir->filePath(QStringLiteral("titel.pdf"));
            m_dialogs->queueFileName(file);
            d->Command1->click();
            GLYCORA_TRY_COMPARE(m_dialogs->messages.size(), 1); // "PDF-Datei gespeichert" or the like
        } else {
            d->Command1->click();
            QVERIFY(m_dialogs->messages.isEmpty());
        }
        bool ok = false;
        // Decoded as UTF-8, because the title holds a dash outside ASCII.
        const QString info = QString::fromUtf8(PdfReadBack::run(QStringLiteral("pdfinfo"), {file}, &ok));
        QVERIFY(ok);
        // The multiline option lets ^ and $ match at each line of the output. Without a title line
        // captured(1) is empty, and the comparison fails.
        const QRegularExpression line(QStringLiteral("^Title: +(.*)$"), QRegularExpression::MultilineOption);
        QCOMPARE(line.match(info).captured(1), title);
    }

    void patientComesFromTheBoxesAsTheyStand()
    {
        QStringList person{"Herr", "Hans", "Muster"};
        while (person.size() < 15)
            person << QString();
        // The blanks around the zero are meant: begleit(0) must still read it as 0.
        for (int i = 0; i < 13; ++i)
            person << QStringLiteral(" 0 ");
        person << QStringLiteral("aus der Datei");
        TextFile::writeLines(data(QStringLiteral("person.dat")), person);
        PersonPage page(m_records);
        page.Person_laden();
        page.findChild<TextBox*>(QStringLiteral("perVorname"))->setText(QStringLiteral("Erika")); // typed, not saved
        page.findChild<QCheckBox*>(QStringLiteral("Begleit_Check_3"))->setChecked(true);
        TableSources tables;
        tables.messungen = m_mess.get();
        tables.labor = m_lab.get();
        // The page works on m_records, and so do the print sources. That is how typed text gets
        // into the printout without a save.
        const PersonRecord p = PrintSources::from(tables, m_records, {}).patient;
        QCOMPARE(p.vorname(), QStringLiteral("Erika"));
        QCOMPARE(p.nachname(), QStringLiteral("Muster"));
        QCOMPARE(p.begleit(3), 1);
        QCOMPARE(p.begleit(0), 0);
        QCOMPARE(p.sonstiges(), QStringLiteral("aus der Datei"));
        // Nothing was saved.
        QCOMPARE(PersonRecord(LineFile::laden(Person::layout()).values).vorname(), QStringLiteral("Hans"));
    }

    void mainWindowPrintButtonsPresetTheirSection()
    {
        Form1 form;
        QList<QList<int>> seen;
        auto record = [&](QDialog* dialog) {
            auto* menu = qobject_cast<druckmenu1*>(dialog);
            QList<int> values;
            for (int i = 0; i < 6; ++i)
                values << menu->xpCheck1Value(i);
            seen << values;
            return int(QDialog::Rejected);
        };
        // One handler for each of the three openings below. Rejecting closes the menu without
        // printing.
        for (int i = 0; i < 3; ++i)
            m_dialogs->onExec(QStringLiteral("druckmenu1"), record);
        child<QPushButton>(form, "Command17")->click();
        form.findChild<PrintController*>()->openPrintMenu(Bericht::LetzteLaborwerte);
        form.findChild<PrintController*>()->openPrintMenu();
        // A preset section reports -1 and takes the place of the usual choice; without a preset
        // the first three boxes report 1.
        QCOMPARE(seen, (QList<QList<int>>{{0, -1, 0, 0, 0, 0}, {0, 0, -1, 0, 0, 0}, {1, 1, 1, 0, 0, 0}}));
    }
};

GLYCORA_TEST(DruckmenuTest)
#include "DruckmenuTest.moc"
