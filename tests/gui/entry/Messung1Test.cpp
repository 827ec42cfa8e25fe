/*
 * Drives the blood-glucose entry dialog messung1 through its real widgets and checks what it shows
 * and what it writes into a GridModel. Settings travel as a string list into a file, are loaded
 * again into a Settings object and reach the dialog in its constructor, so a test writes them
 * before it opens a dialog. Table rows travel from the grid through fuellen() into 38 boxes and
 * come back when Command1 adds a row or Command3 overwrites the current one. The grid and the
 * settings object are shared by all tests, and init() puts rows, settings file and dialog double
 * back to a known state. Several tests type, tab or click and therefore need the dialog to be the
 * active window.
 */
#include "TestMain.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "../widgets/TextFit.h"
#include "base/core/Einstellungen.h"
#include "base/core/Settings.h"
#include "base/core/Messungen.h"
#include "base/core/GridModel.h"
#include "gui/widgets/AppSetup.h"
#include "gui/widgets/TextBox.h"
#include "base/util/AppPaths.h"
#include "doubles/TestDialogs.h"
#include "base/entry/Messzeile.h"
#include "gui/entry/messung1.h"
#include "gui/core/einstellungen1.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Colours carry red in the lowest byte, then green, then blue: 255 is red, 255 * 256 = 65280 green
// and 255 * 65536 = 16711680 blue. That is the reverse of the usual 0xRRGGBB reading.
constexpr quint32 kRot = 255;
constexpr quint32 kBlau = 16711680;
constexpr quint32 kGruen = 65280;
// The same number as kBlau, since 0xFF0000 is 16711680. A box coloured for a low value and a box
// in its own colour therefore compare equal.
constexpr quint32 kOwnBlue = 0xFF0000; // the glucose boxes' own text colour

// Builds the eleven settings in the order the file expects: five measuring-time names, one further
// value, upper and lower limit, then the colour words for high, low and normal. The parameters
// cover what tests vary; the five names stay the same whatever is passed, so settings().at(0) to
// at(4) can serve as expected label texts.
QStringList settings(const QString& upper = QStringLiteral("180"), const QString& lower = QStringLiteral("70"),
                     const QString& hoch = QStringLiteral("rot"))
{
    return {QStringLiteral("Früh"),
            QStringLiteral("Vormittag"),
            QStringLiteral("Mittag"),
            QStringLiteral("Nachmittag"),
            QStringLiteral("Abend"),
            QStringLiteral(" 1 "),
            upper,
            lower,
            hoch,
            QStringLiteral("blau"),
            QStringLiteral("grün")};
}

// Gives every cell a text that names its own column: rowOf("r2_") starts with r2_1 and ends with
// r2_38. A value that lands in the wrong box or row is then visible in the failure message. 38
// cells are joined by 37 tabs.
QString rowOf(const QString& prefix)
{
    QStringList cells;
    for (int c = 1; c <= 38; ++c)
        cells << QStringLiteral("%1%2").arg(prefix).arg(c);
    return cells.join(QLatin1Char('\t'));
}

QString boxOf(QWidget* focus)
{
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (qobject_cast<TextBox*>(w) || qobject_cast<QPushButton*>(w))
            return w->objectName();
    return QStringLiteral("<none>");
}

} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data; the helpers above them are not slots and are not run. Because a Q_OBJECT class is
// defined in a .cpp here, the .moc include at the end is required.
class Messung1Test : public QObject {
    Q_OBJECT

    TempDataFolder m_dir;
    // Exists from init() to cleanup(), so the list of recorded messages starts afresh for every
    // data row.
    std::unique_ptr<TestDialogs> m_dialogs;
    // Handed to each dialog by pointer, so it has to outlive them; the dialogs are locals of the
    // tests and do end first. Rows and columns are counted from 1 in the calls here.
    GridModel m_grid;
    Settings m_settings;

    // Takes the list as a whole; the callers pass eleven strings. Call it before open(), which is
    // where the file is read again.
    void writeSettings(const QStringList& first16) { Einstellungen::speichern(Einstellungen::path(), first16); }

    // The settings as the data model reads them from the file now.
    const Settings& settingsNow()
    {
        // Reloads into the one shared member, so an earlier reference returned from here shows the
        // new values too.
        m_settings.load();
        return m_settings;
    }

    // Reads the settings file afresh for each dialog and hands ownership to the caller. Pass false
    // when a test works through setText() and click() alone; focus, key and visibility checks need
    // the shown dialog.
    std::unique_ptr<messung1> open(bool show = true)
    {
        auto d = std::make_unique<messung1>(&m_grid, settingsNow());
        if (show) {
            d->show();
            d->activateWindow();
            // Showing a window is asynchronous, and focus changes take effect only in an active
            // window. A timeout gives just a warning here, so a later focus or key check may be
            // the one that fails.
            if (!QTest::qWaitForWindowActive(d.get()))
                qWarning("dialog did not become active");
        }
        return d;
    }

    // Moves the focus from one box to the other, as a click or Tab would.
    static void leave(TextBox* from, TextBox* to)
    {
        // The first box must really hold the focus, otherwise moving on to the second would send
        // it no focus-out event.
        from->editor()->setFocus(Qt::TabFocusReason);
        to->editor()->setFocus(Qt::TabFocusReason);
    }

private slots:
    // Runs once before all tests; a failure here makes Qt Test skip them, so none runs without its
    // temporary data folder.
    void initTestCase() { QVERIFY2(m_dir.valid(), m_dir.why()); }

    // Runs before each test and before each data row of it. Tests that need other settings
    // overwrite the file afterwards.
    void init()
    {
        m_dialogs = std::make_unique<TestDialogs>();
        writeSettings(settings());
        m_grid.LockRedraw(false);
        m_grid.clearRows();
        // clearRows() leaves the columns in place, so they are added on the first run only; adding
        // them again each time would widen the shared grid beyond its 38 fields.
        if (m_grid.ColumnCount() == 0)
            Messungen::addColumns(m_grid, settings().mid(0, 5));
    }

    void cleanup() { m_dialogs.reset(); }

    void loadStepSetsLabelsColoursAndLook()
    {
        writeSettings(settings(QStringLiteral("180"), QStringLiteral("70"), QStringLiteral("Rot")));
        auto d = open();
        QCOMPARE(d->windowTitle(), QStringLiteral("Blutzuckermessung"));
        // The expected size is given in twips, 1/1440 inch, and converted to pixels, so the check
        // does not depend on one fixed pixel size.
        QCOMPARE(d->size(), QSize(twips(10065), twips(8475)));
        QCOMPARE(d->bannerTitle()->text(), QStringLiteral("Ihre Messergebnisse für einen Tag"));
        QVERIFY(d->bannerHint()->text().contains(QStringLiteral("Unter \"Sonstiges / Bemerkung\" können")));
        // The label numbers do not follow the order of the day. This array lists them in the order
        // of the five names in the settings: 1, 6, 2, 7, 3.
        const char* labels[] = {"Label2_1", "Label2_6", "Label2_2", "Label2_7", "Label2_3"};
        for (int k = 0; k < 5; ++k)
            QCOMPARE(d->findChild<QLabel*>(QLatin1String(labels[k]))->text(), settings().at(k));
        // "Rot" is not a colour word: the high colour stays black.
        QCOMPARE(d->grenzwertfarben().hoch.value_or(0), 0u);
        QCOMPARE(d->grenzwertfarben().niedrig, std::optional<quint32>(kBlau));
        QCOMPARE(d->grenzwertfarben().normal, std::optional<quint32>(kGruen));

        for (int field = 1; field <= 38; ++field) {
            // Field number, object name and box(field) must agree for all 38 fields, because the
            // other tests reach boxes by any of the three.
            auto* box = d->findChild<TextBox*>(Messzeile::boxName(field));
            QVERIFY2(box, qPrintable(Messzeile::boxName(field)));
            QCOMPARE(d->box(field), box);
        }
        // The date a new dialog shows before leeren() or fuellen() has been called.
        QCOMPARE(d->mess_Datum->Text(), QStringLiteral("25.11.2012"));
        QVERIFY(d->mess_Datum->isDateBox());
        QCOMPARE(d->mess_Datum->maxLength(), 10);
        QCOMPARE(d->mess_IT3->FloskelTitel(), QStringLiteral("Insulin"));
        QCOMPARE(d->mess_IT3->FloskelDatei(), AppPaths::floskelFile(QStringLiteral("insulintherapie.dat")));
        QVERIFY(d->mess_Sonstiges->isMultiLine());
        QCOMPARE(QApplication::focusWidget(), d->mess_Datum->editor());
        for (const char* bar : {"roLabel4", "roLabel1", "roLabel2"})
            QCOMPARE(d->findChild<QLabel*>(QLatin1String(bar))->width(), d->width());
    }

    void withoutSettingsLabelsAreEmptyAndColoursBlack()
    {
        // init() has just written the file, so it is removed before open() loads the settings
        // again.
        QFile::remove(Einstellungen::path());
        auto d = open(false);
        QCOMPARE(d->Label2_1->text(), QString());
        // value_or(0) accepts both an unset colour and an explicit black.
        QCOMPARE(d->grenzwertfarben().hoch.value_or(0), 0u);
        QCOMPARE(d->grenzwertfarben().normal.value_or(0), 0u);
    }

    // The dialog is shown first because isVisible() is false for any child of a hidden window,
    // which would make the check for the visible button fail.
    void modeShowsExactlyOneConfirmButton()
    {
        auto d = open();
        d->setMode(true);
        QVERIFY(d->Command3->isVisible());
        QVERIFY(!d->Command1->isVisible());
        d->setMode(false);
        QVERIFY(d->Command1->isVisible());
        QVERIFY(!d->Command3->isVisible());
        // Both buttons occupy the same place, so showing the two together would put one on top of
        // the other.
        QCOMPARE(d->Command1->geometry(), d->Command3->geometry());
        QVERIFY(d->Command1->font().bold() && d->Command3->font().bold());
    }

    // A new row goes in at the top: the existing "alt" row moves from 1 to 2 and the new row
    // becomes the current one.
    void addWithOnlyADate()
    {
        m_grid.AddRow(rowOf(QStringLiteral("alt")));
        auto d = open();
        d->leeren();
        // The caller puts date and time; the box keeps ten characters.
        d->mess_Datum->setText(QStringLiteral("01.02.2013 14:33:12"));
        d->setMode(false);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QVERIFY(!d->isVisible());
        QCOMPARE(m_grid.RowCount(), 2);
        // The date is cut from "01.02.2013 14:33:12" to its first ten characters. The 37 tabs
        // after it stand for 37 empty fields, so empty boxes still keep their columns.
        QCOMPARE(m_grid.RowText(1), QStringLiteral("01.02.2013") + QString(37, QLatin1Char('\t')));
        QCOMPARE(m_grid.RowText(2), rowOf(QStringLiteral("alt")));
        QCOMPARE(m_grid.CurrentRow(), 1);
    }

    // Each kind of line break becomes one mark, and CR LF counts as a single break. In "a\r\r\nb"
    // the first CR stands alone and the following CR LF is a pair, which gives two marks.
    void noteLineBreaks_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("field");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a<ZEILENUMBRUCH>b");
        QTest::newRow("lone LF") << QStringLiteral("a\nb") << QStringLiteral("a<ZEILENUMBRUCH>b");
        QTest::newRow("lone CR") << QStringLiteral("a\rb") << QStringLiteral("a<ZEILENUMBRUCH>b");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a<ZEILENUMBRUCH>b");
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << QStringLiteral("a<ZEILENUMBRUCH>b");
        QTest::newRow("break at the end") << QStringLiteral("a\r\n") << QStringLiteral("a<ZEILENUMBRUCH>");
        QTest::newRow("CR CR LF") << QStringLiteral("a\r\r\nb") << QStringLiteral("a<ZEILENUMBRUCH><ZEILENUMBRUCH>b");
        QTest::newRow("no break") << QStringLiteral("ab") << QStringLiteral("ab");
    }

    // Checks the conversion by itself first, then the same text on its way through box, field
    // list, grid cell and back into a second dialog.
    void noteLineBreaks()
    {
        QFETCH(QString, note);
        QFETCH(QString, field);
        QCOMPARE(Messzeile::noteToField(note), field);

        auto d = open(false);
        d->leeren();
        d->mess_Sonstiges->setText(note);
        // felder() counts from 0 and the grid from 1, so the note is index 7 here and column 8 in
        // the cell check below.
        QCOMPARE(d->felder().at(7), field);
        d->Command1->click();
        QCOMPARE(m_grid.CellText(1, 8), field);
        QVERIFY(!m_grid.RowText(1).contains(QLatin1Char('\r')) && !m_grid.RowText(1).contains(QLatin1Char('\n')));

        // Back into a fresh dialog as lines.
        auto again = open(false);
        again->fuellen(1);
        QCOMPARE(again->mess_Sonstiges->Text(), Messzeile::fieldToNote(field));
        // The comparison is made on the stored form, not on the original note: CR, LF and the
        // Unicode separators all end up as the same mark, so the original kind of break cannot be
        // recovered.
        QCOMPARE(Messzeile::noteToField(again->mess_Sonstiges->Text()), field);
    }

    // Typing produces other break characters than setText() does: Return starts a new paragraph,
    // Shift+Return inserts a line separator. Each must end up as one mark.
    void typedNoteBreaksAreStored()
    {
        auto d = open();
        d->leeren();
        QWidget* note = d->mess_Sonstiges->editor();
        note->setFocus();
        QTest::keyClicks(note, QStringLiteral("a"));
        QTest::keyClick(note, Qt::Key_Return);
        QTest::keyClick(note, Qt::Key_Return, Qt::ShiftModifier); // a line separator in the editor
        QTest::keyClicks(note, QStringLiteral("b"));
        QCOMPARE(d->felder().at(7), QStringLiteral("a<ZEILENUMBRUCH><ZEILENUMBRUCH>b"));
    }

    // Edits the middle one of three rows, so that a write to the row above or below would show up.
    void fillAndEditWritesAll38CellsOfTheCurrentRow()
    {
        m_grid.AddRow(rowOf(QStringLiteral("r1_")));
        m_grid.AddRow(rowOf(QStringLiteral("r2_")));
        m_grid.AddRow(rowOf(QStringLiteral("r3_")));
        m_grid.setCellText(2, 8, QStringLiteral("x<ZEILENUMBRUCH>y"));
        // Command3 writes to the grid's current row, while fuellen() takes its row as an argument.
        // A test has to keep the two in step.
        m_grid.setCurrentRow(2);

        auto d = open();
        d->fuellen(2);
        QCOMPARE(d->messBE5->Text(), QStringLiteral("r2_38"));
        QCOMPARE(d->mess_IT1->Text(), QStringLiteral("r2_29"));
        QCOMPARE(d->mess_Sonstiges->Text(), QStringLiteral("x\ny"));
        for (int field = 1; field <= 38; ++field)
            d->box(field)->setText(QStringLiteral("neu%1").arg(field));
        d->mess_Sonstiges->setText(QStringLiteral("p\nq"));
        d->setMode(true);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Command3")), Qt::LeftButton);

        QVERIFY(!d->isVisible());
        // Column 8 is the exception because the note's line break is stored as a mark; the other
        // cells hold the box text as it is.
        for (int c = 1; c <= 38; ++c)
            QCOMPARE(m_grid.CellText(2, c),
                     c == 8 ? QStringLiteral("p<ZEILENUMBRUCH>q") : QStringLiteral("neu%1").arg(c));
        QCOMPARE(m_grid.RowText(1), rowOf(QStringLiteral("r1_")));
        QCOMPARE(m_grid.RowText(3), rowOf(QStringLiteral("r3_")));
        QCOMPARE(m_grid.RowCount(), 3);
        QCOMPARE(m_grid.CurrentRow(), 2);
    }

    // Contents the boxes would not accept from ordinary input: a date longer than ten characters,
    // tabs within the last field, blanks at the edges. An edit without changes must return them
    // untouched.
    void unchangedEditWritesTheRowBack_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("last");
        QTest::newRow("long date, surplus fields in the last cell")
            << QStringLiteral("01.02.2013 14:33:12") << QStringLiteral("a;b;c");
        QTest::newRow("surplus fields as the file brings them")
            << QStringLiteral("Anfang Februar 2013") << QStringLiteral("2\tx\ty");
        QTest::newRow("blanks around") << QStringLiteral(" 01.02.2013 ") << QStringLiteral(" 3 ");
    }

    void unchangedEditWritesTheRowBack()
    {
        QFETCH(QString, date);
        QFETCH(QString, last);
        // Splitting gives indexes from 0: cells[0] is the date, cells[7] the note and cells[37]
        // the last of the 38 fields.
        QStringList cells = rowOf(QStringLiteral("r_")).split(QLatin1Char('\t'));
        cells[0] = date;
        cells[7] = QStringLiteral("eins<ZEILENUMBRUCH>zwei");
        cells[37] = last;
        const QString row = cells.join(QLatin1Char('\t'));
        m_grid.AddRow(row);
        m_grid.setCurrentRow(1);

        auto d = open();
        d->fuellen(1);
        QCOMPARE(d->mess_Datum->Text(), date); // shown whole
        d->setMode(true);
        // Checked again after setMode(), so that switching the mode cannot shorten a date that
        // fuellen() showed in full.
        QCOMPARE(d->mess_Datum->Text(), date);
        d->Command3->click();
        QVERIFY(!d->isVisible());
        QCOMPARE(m_grid.RowText(1), row);

        // A change to one box leaves the other fields as they were.
        auto again = open();
        again->fuellen(1);
        again->setMode(true);
        again->mess_Mittags->setText(QStringLiteral("99"));
        again->Command3->click();
        // Index 3 is field 4, the midday glucose box changed above. Comparing the whole row proves
        // that the long date and the surplus fields survive a change elsewhere.
        cells[3] = QStringLiteral("99");
        QCOMPARE(m_grid.RowText(1), cells.join(QLatin1Char('\t')));
    }

    void editKeepsTheFileLineByteForByte()
    {
        // A day of 40 fields whose date the loader cannot read as a date.
        QByteArray line = "Anfang Februar 2013;120;;95;;;80,5;Notiz";
        // The line starts with eight fields, the loop adds 9 to 38 and two surplus fields follow,
        // which makes 40.
        for (int f = 9; f <= 38; ++f)
            line += ";" + QByteArray::number(f);
        line += ";mehr;noch mehr";
        const QString path = Messungen::path();
        TestFiles::writeFile(path, line + "\r\n");
        // Goes through the real loader and later the real save, so the comparison covers file,
        // grid, dialog and file again, including the CR LF at the end.
        Messungen::load(m_grid, path, settingsNow().limits(), {});
        m_grid.setCurrentRow(1);

        auto d = open();
        d->fuellen(1);
        QCOMPARE(d->messBE5->Text(), QStringLiteral("38;mehr;noch mehr"));
        d->setMode(true);
        d->Command3->click();
        Messungen::save(m_grid, path);
        QCOMPARE(TestFiles::readFile(path), line + "\r\n");

        // Changing the last box keeps the surplus fields it shows.
        auto again = open();
        again->fuellen(1);
        again->setMode(true);
        again->messBE5->setText(QStringLiteral("4;mehr;noch mehr"));
        again->Command3->click();
        Messungen::save(m_grid, path);
        // The text ";38;" occurs once in the line, at field 38, so the replacement touches that
        // field alone: 38 becomes 4 and both surplus fields stay.
        QCOMPARE(TestFiles::readFile(path), QByteArray(line).replace(";38;", ";4;") + "\r\n");
    }

    void readsWhole()
    {
        // With the program's font every caption, head and value of a typical day reads whole.
        const QFont before = QApplication::font();
        applyProgramFont(*qApp);
        writeSettings({QStringLiteral("Morgens"), QStringLiteral("Vormittags"), QStringLiteral("Mittags"),
                       QStringLiteral("Nachmittags"), QStringLiteral("Abends"), QStringLiteral(" 0 "),
                       QStringLiteral("180"), QStringLiteral("70"), QStringLiteral("rot"), QStringLiteral("blau"),
                       QStringLiteral("schwarz")});
        QStringList clipped;
        // Runs once per mode because each shows a different confirm button, whose caption has to
        // fit as well.
        for (bool editMode : {false, true}) {
            auto d = open();
            d->setMode(editMode);
            d->mess_Datum->setText(QStringLiteral("28.12.2013"));
            for (int k = 2; k <= 6; ++k)
                d->box(k)->setText(QStringLiteral("388"));
            d->mess_Gewicht->setText(QStringLiteral("128,5"));
            for (int k = 1; k <= 5; ++k) {
                // Fields 9 to 23 come in threes for each measuring time: k = 1 gives 9, 10, 11 and
                // k = 5 gives 21, 22, 23. Fields 24 to 28, 29 to 33 and 34 to 38 then hold one
                // value per time.
                d->box(8 + 3 * k - 2)->setText(QStringLiteral("188"));
                d->box(8 + 3 * k - 1)->setText(QStringLiteral("108"));
                d->box(8 + 3 * k)->setText(QStringLiteral("128"));
                d->box(23 + k)->setText(QStringLiteral("28"));
                d->box(28 + k)->setText(QStringLiteral("Actrapid"));
                d->box(33 + k)->setText(QStringLiteral("12,5"));
            }
            d->mess_Sonstiges->setText(QStringLiteral("Nach dem Sport gemessen."));
            // Lets pending layout and paint events run before anything is measured.
            QCoreApplication::processEvents();
            clipped << TextFit::clipped(d.get());
            TextFit::screenshot(d.get(), editMode ? QStringLiteral("messung1_edit") : QStringLiteral("messung1_add"));
        }
        // The font is application-wide and QVERIFY2 leaves the function when it fails, so the old
        // font is restored first and the findings are judged afterwards.
        QApplication::setFont(before);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
    }

    // The measuring-time names are the user's own: each reads whole beside its row, on two
    // lines or in a smaller font where it must.
    void measuringTimeNamesReadWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("hours after breakfast") << QStringLiteral("2 Std. n. Frühstück");
        QTest::newRow("after lunch") << QStringLiteral("1 Std. nach Mittagessen");
        QTest::newRow("bed time") << QStringLiteral("vor dem Schlafengehen");
        QTest::newRow("time of day") << QStringLiteral("Spätabends 22:30 Uhr");
        QTest::newRow("one long word") << QStringLiteral("Nachmittagsmessung");
        QTest::newRow("short") << QStringLiteral("8 Uhr");
        // Ties the sample to the limit in the settings dialog: the text has 23 characters and must
        // match kMeasuringTimeNameLength. If that constant changes, this check fails and a new
        // sample of the right length is needed.
        QVERIFY(QStringLiteral("Blutzucker vor dem Bett").size() == einstellungen1::kMeasuringTimeNameLength);
        QTest::newRow("longest the settings take") << QStringLiteral("Blutzucker vor dem Bett");
    }
    void measuringTimeNamesReadWhole()
    {
        QFETCH(QString, name);
        const QFont before = QApplication::font();
        applyProgramFont(*qApp);
        // All five labels get the same name, so each position on the form is tried with it.
        writeSettings({name, name, name, name, name, QStringLiteral(" 0 "), QStringLiteral("180"), QStringLiteral("70"),
                       QStringLiteral("rot"), QStringLiteral("blau"), QStringLiteral("schwarz")});
        auto d = open();
        d->mess_Datum->setText(QStringLiteral("28.12.2013"));
        QCoreApplication::processEvents();
        const QStringList clipped = TextFit::clipped(d.get());
        QStringList cut;
        // Collects the labels that are too small instead of stopping at the first, so one run
        // reports them all with needed and available size.
        for (QLabel* label : {d->Label2_1, d->Label2_6, d->Label2_2, d->Label2_7, d->Label2_3}) {
            QCOMPARE(label->text(), name);
            const QRect room = label->contentsRect();
            // Word wrap is added because a name may take two lines. The result can still be wider
            // than the room, since a single long word is not broken; hence the width check next to
            // the height check.
            const QRect needs =
                QFontMetrics(label->font()).boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, name);
            if (needs.width() > room.width() || needs.height() > room.height())
                cut << QStringLiteral("%1: %2x%3 in %4x%5")
                           .arg(label->objectName())
                           .arg(needs.width())
                           .arg(needs.height())
                           .arg(room.width())
                           .arg(room.height());
            // Shrinking the font has a floor of 6 points; a name may not be made to fit by going
            // below it.
            QVERIFY(label->font().pointSizeF() >= 6.0);
            QVERIFY(label->font().bold());
            // Beside its own row: nothing of the glucose box or the next row is covered.
            QVERIFY(label->geometry().right() < d->mess_Morgens->geometry().left());
        }
        QVERIFY(d->Label2_1->geometry().bottom() < d->Label2_6->geometry().top());
        // The data tag becomes part of the picture's name, with blanks replaced: "bed time" gives
        // messung1_bed_time.
        TextFit::screenshot(
            d.get(),
            QStringLiteral("messung1_%1")
                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))));
        QApplication::setFont(before);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QCOMPARE(d->Label2_1->toolTip(), name);
    }

    // Covers two ways of having no current row: an empty table, and a table with a row but current
    // row 0. In both, Command3 still closes the dialog.
    void editWithoutCurrentRowWritesNothing()
    {
        auto d = open();
        d->mess_Morgens->setText(QStringLiteral("120"));
        d->setMode(true);
        d->Command3->click();
        QVERIFY(!d->isVisible());
        QCOMPARE(m_grid.RowCount(), 0);

        m_grid.AddRow(rowOf(QStringLiteral("r1_")));
        m_grid.setCurrentRow(0);
        auto again = open();
        again->setMode(true);
        again->Command3->click();
        QVERIFY(!again->isVisible());
        QCOMPARE(m_grid.RowText(1), rowOf(QStringLiteral("r1_")));
        // Filling from a row the table does not have changes nothing.
        again->mess_Gewicht->setText(QStringLiteral("80"));
        // The table has one row, so 0 lies just below the valid range and 5 above it.
        again->fuellen(0);
        again->fuellen(5);
        QCOMPARE(again->mess_Gewicht->Text(), QStringLiteral("80"));
    }

    // The limits are 180 and 70: 200 is coloured red, 100 green, and the empty column 3 gets no
    // colour.
    void writtenRowIsColouredByTheLimitsInForce()
    {
        m_grid.AddRow(QString());
        m_grid.setCurrentRow(1);
        auto d = open(false);
        d->leeren();
        d->mess_Morgens->setText(QStringLiteral("200"));
        d->mess_Mittags->setText(QStringLiteral("100"));
        d->Command1->click();
        QCOMPARE(m_grid.cellColor(1, 2), std::optional<quint32>(kRot));
        QCOMPARE(m_grid.cellColor(1, 4), std::optional<quint32>(kGruen));
        QCOMPARE(m_grid.cellColor(1, 3), std::nullopt);

        // The added row is row 1, and editing it must recompute the colours: 150 turns the red
        // cell green, and an emptied box removes the colour altogether.
        auto edit = open(false);
        edit->fuellen(1);
        edit->mess_Morgens->setText(QStringLiteral("150"));
        edit->mess_Mittags->setText(QString());
        edit->setMode(true);
        edit->Command3->click();
        QCOMPARE(m_grid.cellColor(1, 2), std::optional<quint32>(kGruen));
        QCOMPARE(m_grid.cellColor(1, 4), std::nullopt);
    }

    // The limits belong to the coloured ranges: at or above the upper is high, at or below the
    // lower is low, and what lies strictly between is normal. The column types must match QFETCH
    // exactly; Qt Test turns the plain literals into QString.
    void colouring_data()
    {
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("value");
        QTest::addColumn<quint32>("colour");
        QTest::newRow("on the upper limit") << "180"
                                            << "70"
                                            << "180" << kRot;
        QTest::newRow("on the lower limit") << "180"
                                            << "70"
                                            << "70" << kBlau;
        QTest::newRow("just above the lower") << "180"
                                              << "70"
                                              << "71" << kGruen;
        QTest::newRow("just below the upper") << "180"
                                              << "70"
                                              << "179" << kGruen;
        QTest::newRow("above") << "180"
                               << "70"
                               << "250" << kRot;
        QTest::newRow("blanks around") << "180"
                                       << "70"
                                       << " 100 " << kGruen;
        QTest::newRow("decimal not rounded onto the limit") << "10"
                                                            << "3,9"
                                                            << "3,6" << kBlau;
        QTest::newRow("decimal between") << "10"
                                         << "3,9"
                                         << "4,2" << kGruen;
        // Guards the decimal comma: cut to whole numbers, 7,4 and 7,5 would both be 7 and the
        // value would count as high.
        QTest::newRow("7,4 under 7,5 stays normal") << "7,5"
                                                    << "3,9"
                                                    << "7,4" << kGruen;
        QTest::newRow("7,5 on 7,5") << "7,5"
                                    << "3,9"
                                    << "7,5" << kRot;
        QTest::newRow("value no number") << "180"
                                         << "70"
                                         << "abc" << kOwnBlue;
        // 40000 exceeds 32767, the largest signed 16-bit number, and must still compare as high.
        QTest::newRow("value beyond 16 bits") << "180"
                                              << "70"
                                              << "40000" << kRot;
        QTest::newRow("empty box") << "180"
                                   << "70"
                                   << "" << kOwnBlue;
        // One unreadable limit switches colouring off altogether: with "viel" as the upper limit,
        // 100 stays in the box's own colour although the lower limit is valid. The next row shows
        // the same for an empty lower limit.
        QTest::newRow("upper limit no number") << "viel"
                                               << "70"
                                               << "100" << kOwnBlue;
        QTest::newRow("lower limit no number") << "180"
                                               << ""
                                               << "50" << kOwnBlue;
    }

    void colouring()
    {
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QFETCH(QString, value);
        QFETCH(quint32, colour);
        writeSettings(settings(upper, lower));
        auto d = open();
        d->leeren();
        // First give every box a colour that must go when it no longer applies.
        for (int k = 2; k <= 6; ++k)
            d->box(k)->setText(QStringLiteral("1000"));
        leave(d->mess_Morgens, d->messBlut1_sys);
        // 1000 lies above every numeric upper limit in the data, so the box must be red here
        // unless one of the limits is no number.
        QCOMPARE(d->mess_Abends->DisplayColor(), upper == QLatin1String("viel") || lower.isEmpty() ? kOwnBlue : kRot);

        d->mess_Abends->setText(value);
        d->mess_Mittags->setText(value);
        // Leaving one box recolours all five.
        leave(d->mess_Morgens, d->messPuls1);
        QCOMPARE(d->mess_Abends->DisplayColor(), colour);
        QCOMPARE(d->mess_Mittags->DisplayColor(), colour);
        // This box still holds 1000, so recolouring must keep it red while its neighbours change.
        QCOMPARE(d->mess_Vormittags->DisplayColor(),
                 upper == QLatin1String("viel") || lower.isEmpty() ? kOwnBlue : kRot);
        // The pulse box is not a glucose box and keeps its own colour even though it now has the
        // focus.
        QCOMPARE(d->messPuls1->DisplayColor(), kOwnBlue);
    }

    // One box of each sort, including the note, whose editor is of another class than that of the
    // single-line boxes.
    void separatorsAreRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("glucose") << "mess_Morgens";
        QTest::newRow("insulin type") << "mess_IT2";
        QTest::newRow("weight") << "mess_Gewicht";
        QTest::newRow("note") << "mess_Sonstiges";
    }

    void separatorsAreRefused()
    {
        QFETCH(QString, box);
        auto d = open();
        auto* b = d->findChild<TextBox*>(box);
        QVERIFY(b);
        b->setText(QString());
        // Created after the box is emptied, so it counts refusals from typing and pasting alone.
        QSignalSpy refused(b, &TextBox::inputRefused);
        b->editor()->setFocus();
        // Of "1;2" only the semicolon is refused: the digits around it arrive, and the signal
        // fires once with the refused character.
        QTest::keyClicks(b->editor(), QStringLiteral("1;2"));
        QCOMPARE(b->Text(), QStringLiteral("12"));
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(0).value<QChar>(), QLatin1Char(';'));

        // A typed TAB moves on; it never lands in the box.
        b->editor()->setFocus();
        QTest::keyClick(b->editor(), Qt::Key_Tab);
        QCOMPARE(b->Text(), QStringLiteral("12"));

        b->setText(QString());
        b->editor()->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("a\tb;cΩ"));
        // Single-line and multi-line boxes have different editor classes without a common paste(),
        // so the cast decides which one is called.
        if (auto* line = qobject_cast<QLineEdit*>(b->editor()))
            line->paste();
        else
            qobject_cast<QPlainTextEdit*>(b->editor())->paste();
        // Pasted separators are mapped as in a record cell; what cannot be stored is refused.
        QCOMPARE(b->Text(), QStringLiteral("a b,c"));
        // The spy keeps counting: one refusal from the typed semicolon plus one for the omega. The
        // tab, now a blank, and the semicolon, now a comma, are converted without a signal.
        QCOMPARE(refused.count(), 2);
        QCOMPARE(refused.at(1).at(0).value<QChar>(), QChar(u'Ω'));
        // Box names and field list share one order, so the position of the name is also the index
        // of its field.
        const QString field = d->felder().at(Messzeile::boxNames().indexOf(box));
        QVERIFY(!field.contains(QLatin1Char(';')) && !field.contains(QLatin1Char('\t')));
    }

    void escClosesWithoutTouchingTheTable_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("note") << "mess_Sonstiges";
        QTest::newRow("date") << "mess_Datum";
        QTest::newRow("insulin type") << "mess_IT5";
    }

    // Esc is sent to the editor that has the focus, so it has to get from there to the dialog. The
    // changed value 999 must be dropped in both add and edit mode.
    void escClosesWithoutTouchingTheTable()
    {
        QFETCH(QString, box);
        m_grid.AddRow(rowOf(QStringLiteral("r1_")));
        m_grid.setCurrentRow(1);
        for (bool editMode : {false, true}) {
            auto d = open();
            d->fuellen(1);
            d->setMode(editMode);
            d->mess_Morgens->setText(QStringLiteral("999"));
            auto* b = d->findChild<TextBox*>(box);
            b->editor()->setFocus();
            QTest::keyClick(b->editor(), Qt::Key_Escape);
            QVERIFY(!d->isVisible());
            QCOMPARE(d->result(), int(QDialog::Rejected));
            QCOMPARE(m_grid.RowCount(), 1);
            QCOMPARE(m_grid.RowText(1), rowOf(QStringLiteral("r1_")));
        }
    }

    // Command2 and closing the window are two separate ways out; neither may add a row for the
    // value typed before.
    void backAndCloseBoxLeaveTheTable()
    {
        auto d = open();
        d->mess_Morgens->setText(QStringLiteral("120"));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Rejected));
        auto again = open();
        again->close();
        QVERIFY(!again->isVisible());
        QCOMPARE(m_grid.RowCount(), 0);
    }

    // The order runs across each measuring-time row, not down the columns. Edit mode is set, so
    // Command3 is the confirm button in the chain; Tab passes over the hidden Command1.
    void tabOrder()
    {
        auto d = open();
        d->setMode(true);
        QStringList expected{QStringLiteral("mess_Datum")};
        for (int k = 1; k <= 5; ++k) {
            expected << Messzeile::boxName(1 + k) << QStringLiteral("messBlut%1_sys").arg(k)
                     << QStringLiteral("messBlut%1_dia").arg(k) << QStringLiteral("messPuls%1").arg(k)
                     << QStringLiteral("messIE%1").arg(k) << QStringLiteral("mess_IT%1").arg(k)
                     << QStringLiteral("messBE%1").arg(k);
            // The weight box comes once, between the first and the second row.
            if (k == 1)
                expected << QStringLiteral("mess_Gewicht");
        }
        expected << QStringLiteral("mess_Sonstiges") << QStringLiteral("Command3") << QStringLiteral("Command2");

        d->mess_Datum->editor()->setFocus();
        QStringList seen{boxOf(QApplication::focusWidget())};
        // Starts at 1 because the date box is already in the list. The whole path is recorded and
        // compared at the end, so a failure names the first position that differs.
        for (qsizetype i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << boxOf(QApplication::focusWidget());
        }
        QCOMPARE(seen, expected);

        // From the bread units of row 1 to the weight, and on to the glucose of row 2.
        d->messBE1->editor()->setFocus();
        QTest::keyClick(d->messBE1->editor(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d->mess_Gewicht->editor());
        QTest::keyClick(d->mess_Gewicht->editor(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d->mess_Vormittags->editor());
    }

    void explanations_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("Image2") << "Image2"
                                << "Info zu den Messfeldern: Blutdruck" << 13
                                << "Der Blutdruck enthält zwei Werte. Einmal den systolischen und einmal";
        QTest::newRow("Image3") << "Image3"
                                << "Info zu den Messfeldern: IE" << 1 << "IE bedeutet Insulineinheit.";
        QTest::newRow("Image4") << "Image4"
                                << "Info zu den Messfeldern: BE" << 3 << "BE bedeutet Broteinheit.";
    }

    // The click opens a message that the dialog double records, so the test can read icon,
    // buttons, title and text without a real message box waiting for an answer.
    void explanations()
    {
        QFETCH(QString, image);
        QFETCH(QString, title);
        QFETCH(int, lines);
        QFETCH(QString, firstLine);
        auto d = open();
        auto* icon = d->findChild<QLabel*>(image);
        QVERIFY(icon);
        QCOMPARE(icon->toolTip(), QStringLiteral("Erklärung"));
        QTest::mouseClick(icon, Qt::LeftButton);
        // Exactly one message, which relies on init() having created a new double for this data
        // row.
        QCOMPARE(m_dialogs->messages.size(), 1);
        const TestDialogs::Message& m = m_dialogs->messages.first();
        QCOMPARE(m.icon, Dialogs::Information);
        QCOMPARE(m.buttons, int(Dialogs::Ok));
        QCOMPARE(m.title, title);
        const QStringList text = m.text.split(QLatin1Char('\n'));
        QCOMPARE(text.size(), lines);
        QCOMPARE(text.first(), firstLine);
        QVERIFY(!m.text.contains(QLatin1Char('\r')));
        // Only the long blood-pressure text has 13 lines. Its indexes count from 0, so 9 is the
        // tenth line, and 2, 5, 8 and 10 are the blank lines between paragraphs.
        if (lines == 13) {
            QCOMPARE(text.at(9), QStringLiteral("Beispiel: 140 / 80  = Systole (SYS) / Diastole (DIA)"));
            for (int empty : {2, 5, 8, 10})
                QCOMPARE(text.at(empty), QString());
        }
        QVERIFY(d->isVisible());
    }
};

GLYCORA_TEST(Messung1Test)

#include "Messung1Test.moc"
