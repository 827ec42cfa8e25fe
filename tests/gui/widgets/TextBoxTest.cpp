/*
 * Drives a TextBox through key presses, mouse clicks, the clipboard and files, and checks its
 * text, caret, signals, pop-ups and colours. init() gives each run a fresh, shown box and a
 * temporary folder, which the tests reach through box() and tempPath(), and cleanup() drops both.
 * Functions ending in _data fill tables whose columns the test of the same name fetches by name
 * and type, so both sides must change together. One rule runs through the tests: text the program
 * writes with setText() is kept whole, while typed, pasted or picked text must obey maximum
 * length, refused characters and mask. Most signal spies are created after the setup, so they
 * count only what the tested step causes.
 */
#include "TestMain.h"
#include "GuiFixtures.h"
#include "ControlsTests.h"
#include "TextFit.h"
#include "TestFiles.h"

#include "gui/widgets/TextBox.h"
#include "base/util/AppError.h"
#include "base/util/Clock.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

namespace {

// Owned here and valid from init() to cleanup(). destroyedWithFocus() deletes it early and sets it
// to null.
TextBox* g_box = nullptr;
// QTemporaryDir removes its folder and the files in it when it is deleted, so nothing written by
// one test is seen by the next.
QTemporaryDir* g_dir = nullptr;

// Dereferences without a check, so it must not be called once g_box has been deleted.
TextBox& box()
{
    return *g_box;
}

// Only composes a path and creates nothing. The tests rely on this: "fehlt/anrede.dat" lies in a
// folder that does not exist.
QString tempPath(const QString& name)
{
    return g_dir->filePath(name);
}

// One key press per character (a surrogate pair is one character), as a keyboard or an
// input method delivers them, also for characters no key of the test keyboard has.
} // namespace

// Qt Test calls this before every test function and, in table-driven tests, before every row, so
// no row inherits settings from the row before.
void TextBoxTest::init()
{
    g_dir = new QTemporaryDir;
    // A failing QVERIFY returns from init() at once, which leaves g_box null for cleanup().
    QVERIFY(g_dir->isValid());
    g_box = new TextBox;
    g_box->setObjectName("sevBox");
    g_box->resize(300, 80);
    g_box->show();
    // A widget gets keyboard focus only in the active window, so the focus tests depend on this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(g_box));
}

void TextBoxTest::cleanup()
{
    delete g_box; // may be null
    // Reset so that a later cleanup() does not delete the same box again if init() stops before
    // making a new one.
    g_box = nullptr;
    delete g_dir;
    g_dir = nullptr;
    // The clock setting is static and outlives the box. The null date and time replaces the day
    // that the calendar tests fixed.
    Clock::setFixed(QDateTime());
}

// "changes" is the number of signals expected from the second write alone, and "text" is what the
// box holds after it.
void TextBoxTest::textChangedOnlyOnRealChange_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("text");
    QTest::newRow("same text") << false << 0 << "7,5"
                               << "7,5" << 0 << "7,5";
    QTest::newRow("other text") << false << 0 << "7,5"
                                << "7,6" << 1 << "7,6";
    QTest::newRow("emptied") << false << 0 << "7,5"
                             << "" << 1 << "";
    QTest::newRow("empty stays empty") << false << 0 << ""
                                       << "" << 0 << "";
    // 16 characters against a maximum of 10: the limit does not cut a written text, and the write
    // counts as one change.
    QTest::newRow("longer than the maximum") << false << 10 << "25.11.2012"
                                             << "25.11.2012 14:33" << 1 << "25.11.2012 14:33";
    QTest::newRow("multi-line same") << true << 0 << "a\nb"
                                     << "a\nb" << 0 << "a\nb";
    // The box holds "a\nb" after the first write, so writing "a\r\nb" again must be compared after
    // the line breaks are unified, or it would report a false change.
    QTest::newRow("multi-line same with CR LF") << true << 0 << "a\r\nb"
                                                << "a\r\nb" << 0 << "a\nb";
    QTest::newRow("multi-line other") << true << 0 << "a\nb"
                                      << "a\nc" << 1 << "a\nc";
}

void TextBoxTest::textChangedOnlyOnRealChange()
{
    QFETCH(bool, multiLine);
    QFETCH(int, maxLength);
    QFETCH(QString, initial);
    QFETCH(QString, written);
    QFETCH(int, changes);
    QFETCH(QString, text);
    box().setMultiLine(multiLine);
    box().setMaxLength(maxLength);
    box().setText(initial);
    // Created after the initial text is set, so that first write is not counted.
    QSignalSpy changed(&box(), &TextBox::TextChanged);
    box().setText(written);
    QCOMPARE(changed.count(), changes);
    QCOMPARE(box().Text(), text);
}

void TextBoxTest::typingReportsChange()
{
    // editor() is asked again after each switch, as the kind of box decides which widget takes the
    // keys. Two keys must give two signals, one for each character.
    for (bool multiLine : {false, true}) {
        box().setMultiLine(multiLine);
        box().setText("");
        QSignalSpy changed(&box(), &TextBox::TextChanged);
        QTest::keyClicks(box().editor(), "82");
        QCOMPARE(changed.count(), 2);
        QCOMPARE(box().Text(), QString("82"));
    }
}

// "caretEachTime" puts the caret back before every insert. Without it the caret is set once and
// each insert continues where the last one ended.
void TextBoxTest::insertText_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("caretEachTime");
    QTest::addColumn<QStringList>("inserts");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caretAfter");
    // "eins" goes in at 0 and gives "eins\nalt\n". With the caret back at 0, "zwei" lands above
    // it. The caret ends after "zwei\n", which is 5 because CR LF is held as one character.
    QTest::newRow("protocol lines on top") << true << "alt\n"
                                           << 0 << true << QStringList{"eins\r\n", "zwei\r\n"} << "zwei\neins\nalt\n"
                                           << 5;
    // The caret moves along with the inserts: 4 + 10 + 6 + 4 = 24, where "</tr>\r\n" counts 6
    // since its CR is dropped.
    QTest::newRow("emptied box appends") << true << "" << 0 << false
                                         << QStringList{"<tr>", "<td>1</td>", "</tr>\r\n", "<tr>"}
                                         << "<tr><td>1</td></tr>\n<tr>" << 24;
    QTest::newRow("inside a line") << false << "abef" << 2 << false << QStringList{"c", "d"} << "abcdef" << 4;
    QTest::newRow("one-line emptied box appends") << false << "" << 0 << false << QStringList{"a", "b"} << "ab" << 2;
    // Position 99 in a text of two characters is brought down to its end, 2, so "c" is appended
    // and the caret stands at 3.
    QTest::newRow("caret beyond the end") << false << "ab" << 99 << false << QStringList{"c"} << "abc" << 3;
}

void TextBoxTest::insertText()
{
    QFETCH(bool, multiLine);
    QFETCH(QString, initial);
    QFETCH(int, caret);
    QFETCH(bool, caretEachTime);
    QFETCH(QStringList, inserts);
    QFETCH(QString, text);
    QFETCH(int, caretAfter);
    box().setMultiLine(multiLine);
    box().setText(initial);
    // Writing a text leaves the caret at the start, not at the end. Other tests therefore move it
    // before they type.
    QCOMPARE(box().CaretPosition(), 0);
    box().setCaretPosition(caret);
    QSignalSpy changed(&box(), &TextBox::TextChanged);
    for (const QString& s : inserts) {
        if (caretEachTime)
            box().setCaretPosition(caret);
        box().InsertText(s);
    }
    QCOMPARE(box().Text(), text);
    QCOMPARE(box().CaretPosition(), caretAfter);
    // One signal for each insert. The empty insert that follows must add none.
    QCOMPARE(changed.count(), inserts.size());
    box().InsertText("");
    QCOMPARE(changed.count(), inserts.size());
}

void TextBoxTest::insertManyRows()
{
    // The report builds its tables in hidden boxes, row by row.
    TextBox hidden;
    // This box is local and never shown, so inserting must work without a visible window.
    hidden.setMultiLine(true);
    hidden.setText("");
    const QString row = "<tr><td>01.02.2013</td><td>123</td><td>80,5</td></tr>\r\n";
    for (int i = 0; i < 40000; ++i)
        hidden.InsertText(row);
    // Each row loses only its CR: 55 characters become 54, which makes 2,160,000 in all. At this
    // size, an insert whose cost grows with the text already held would make the test very slow.
    QCOMPARE(hidden.Text().size(), (row.size() - 1) * 40000);
}

// With a mask, Text() is empty until something is entered, although the mask itself contains a
// colon. Letters do not fit the digit places and cause no signal.
void TextBoxTest::timeMask()
{
    box().setMask("##:##");
    QCOMPARE(box().Text(), QString());
    QSignalSpy changed(&box(), &TextBox::TextChanged);
    QTest::keyClicks(box().editor(), "ab");
    QCOMPARE(box().Text(), QString());
    QCOMPARE(changed.count(), 0);
    // Puts the caret on the first place so that "0730" fills the mask from the left. The colon is
    // not typed, yet it is part of the result.
    box().setCaretPosition(0);
    QTest::keyClicks(box().editor(), "0730");
    QCOMPARE(box().Text(), QString("07:30"));
    box().setText("");
    QCOMPARE(box().Text(), QString());
    box().setText("12:45");
    QCOMPARE(box().Text(), QString("12:45"));
}

void TextBoxTest::dateBox()
{
    // Starts from a different format so that the comparison below proves the next call sets it.
    // The settings object is shared and keeps the value after this test.
    TextBoxSettings::instance().DateFormat = "yyyy-MM-dd";
    Datumsformat_setzen();
    QCOMPARE(TextBoxSettings::instance().DateFormat, QString("dd.MM.yyyy"));
    // Format 2 turns the box into a date box: it gets a visible button and a maximum of 10, the
    // length of "dd.MM.yyyy".
    box().setFormat(2);
    QVERIFY(box().isDateBox());
    QVERIFY(box().button()->isVisible());
    QCOMPARE(box().maxLength(), 10);
    box().setText("25.11.2012 14:33:12"); // what the program writes stays whole
    QCOMPARE(box().Text(), QString("25.11.2012 14:33:12"));
}

// Each row but the last pairs a text with a rule that typing it would break. The last row fits its
// mask and must come through unchanged as well.
void TextBoxTest::programTextKeptWhole_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::newRow("beyond the maximum length") << 10 << ""
                                               << ""
                                               << "01.02.2013 14:33:12";
    QTest::newRow("refused separators") << 0 << ";\t"
                                        << ""
                                        << "a;b\tc";
    QTest::newRow("line break in a one-line box") << 0 << ""
                                                  << ""
                                                  << "a\nb";
    QTest::newRow("not the mask's shape") << 0 << ""
                                          << "##:##"
                                          << "12:30 Uhr";
    QTest::newRow("letters in a digit mask") << 0 << ""
                                             << "##:##"
                                             << "ab:cd";
    QTest::newRow("the mask's shape") << 0 << ""
                                      << "##:##"
                                      << "07:15";
}

void TextBoxTest::programTextKeptWhole()
{
    QFETCH(int, maxLength);
    QFETCH(QString, refused);
    QFETCH(QString, mask);
    QFETCH(QString, text);
    box().setMaxLength(maxLength);
    box().setRefusedCharacters(refused);
    box().setMask(mask);
    QSignalSpy refusedSpy(&box(), &TextBox::inputRefused);
    box().setText(text);
    QCOMPARE(box().Text(), text);
    // Looks at the inner edit too, so that the user sees the same text that Text() returns.
    QCOMPARE(box().lineEdit()->text(), text);
    // Refusal is reported for input only, so a write by the program stays silent even when it
    // contains refused characters.
    QCOMPARE(refusedSpy.count(), 0);
    // A box that shows a text writes back the same.
    box().setText(box().Text());
    QCOMPARE(box().Text(), text);
}

void TextBoxTest::typingStillFollowsTheRules()
{
    // A held text longer than the maximum: typing cannot make it longer, only shorter.
    box().setMaxLength(10);
    // 16 characters, 6 over the limit. The caret must go to 16 because setText() leaves it at 0.
    box().setText("01.02.2013 14:33");
    box().setCaretPosition(16);
    QTest::keyClicks(box().editor(), "x");
    QCOMPARE(box().Text(), QString("01.02.2013 14:33"));
    // Six deletions bring 16 down to exactly 10. The box is then full, so the "9" typed next must
    // still have no effect.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(box().editor(), Qt::Key_Backspace);
    QCOMPARE(box().Text(), QString("01.02.2013"));
    QTest::keyClicks(box().editor(), "9");
    QCOMPARE(box().Text(), QString("01.02.2013"));
    // One more deletion leaves "01.02.201" with room for one character: "4" fits and "5" is
    // dropped.
    QTest::keyClick(box().editor(), Qt::Key_Backspace);
    QTest::keyClicks(box().editor(), "45");
    QCOMPARE(box().Text(), QString("01.02.2014"));

    // Separators the program put there stay; typed ones are refused.
    box().setMaxLength(0);
    box().setRefusedCharacters(";");
    box().setText("a;b");
    box().setCaretPosition(3);
    // Created after "a;b" is written. Only the typed ";" is reported, and the "c" after it is
    // accepted, which also shows that a maximum of 0 sets no limit.
    QSignalSpy refusedSpy(&box(), &TextBox::inputRefused);
    QTest::keyClicks(box().editor(), ";c");
    QCOMPARE(box().Text(), QString("a;bc"));
    QCOMPARE(refusedSpy.count(), 1);

    // A text the mask cannot show lifts it while it is there; a fitting one brings it back.
    box().setMask("##:##");
    box().setText("gegen Mittag");
    QCOMPARE(box().Text(), QString("gegen Mittag"));
    // An empty text fits the mask, so the mask applies again: "ab" is ignored and the digits fill
    // the places.
    box().setText("");
    box().setCaretPosition(0);
    QTest::keyClicks(box().editor(), "ab0730");
    QCOMPARE(box().Text(), QString("07:30"));
}

void TextBoxTest::pickIsInput()
{
    // A pick from the list is cut to the maximum length, as typing would be.
    const QString path = tempPath("liste.dat");
    // The file holds Windows-1252 bytes, where \xF6 is "ö". The list must decode them, as the
    // expected "Verzöger" shows.
    TestFiles::writeFile(path, "Verz\xF6gerungsinsulin\r\n");
    box().setFloskelDatei(path);
    box().setMaxLength(8);
    QTest::mouseClick(box().button(), Qt::LeftButton);
    QListWidget* list = box().pickList();
    QVERIFY(list);
    // Item views take mouse events on their viewport, and visualItemRect() is given in viewport
    // coordinates, so the click has to go there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(box().Text(), QString("Verzöger"));
}

void TextBoxTest::calendarWritesDate()
{
    Datumsformat_setzen();
    // An empty box opens the calendar on the current day, so the clock is fixed to make that day
    // known.
    Clock::setFixed(QDateTime(QDate(2013, 2, 1), QTime(10, 0)));
    box().setFormat(2);
    QSignalSpy clicked(&box(), &TextBox::ButtonClick);
    QTest::mouseClick(box().button(), Qt::LeftButton);
    QVERIFY(box().calendar());
    QCOMPARE(box().calendar()->selectedDate(), QDate(2013, 2, 1)); // empty box: today
    box().calendar()->parentWidget()->close();
    // Waits, because the calendar may go away only after close() has returned. The next click has
    // to open a new one.
    GLYCORA_TRY_VERIFY(!box().calendar());

    box().setText("15.03.2012");
    QSignalSpy changed(&box(), &TextBox::TextChanged);
    QTest::mouseClick(box().button(), Qt::LeftButton);
    QCalendarWidget* calendar = box().calendar();
    QVERIFY(calendar);
    QCOMPARE(calendar->selectedDate(), QDate(2012, 3, 15));
    calendar->setSelectedDate(QDate(2012, 3, 20));
    // The day grid inside QCalendarWidget is a table view. Return pressed there confirms the
    // selected day, as a user at the keyboard would do it.
    auto* days = calendar->findChild<QTableView*>();
    QVERIFY(days);
    QTest::keyClick(days, Qt::Key_Return);
    QCOMPARE(box().Text(), QString("20.03.2012"));
    // Selecting and confirming the day together make a single change.
    QCOMPARE(changed.count(), 1);
    GLYCORA_TRY_VERIFY(!box().calendar());
    // Neither of the two clicks is passed on, because the box handled both itself by opening its
    // calendar.
    QCOMPARE(clicked.count(), 0);
}

// Texts that give no valid date fall back to "today", which must equal the day the test fixes in
// the clock.
void TextBoxTest::calendarOpensOnTheBoxDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("shown");
    const QDate today(2013, 2, 1);
    QTest::newRow("dd.MM.yyyy") << "15.03.2012" << QDate(2012, 3, 15);
    QTest::newRow("d.M.yyyy") << "5.6.2012" << QDate(2012, 6, 5);
    QTest::newRow("two-digit year") << "5.6.98" << QDate(1998, 6, 5);
    QTest::newRow("with a time") << "25.11.2012 14:33:12" << QDate(2012, 11, 25);
    QTest::newRow("impossible date") << "31.02.2012" << today;
    QTest::newRow("no date") << "morgen" << today;
    QTest::newRow("empty") << "" << today;
}

// The calendar reads the box as every date of the program is read (Numbers::parseDate).
void TextBoxTest::calendarOpensOnTheBoxDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, shown);
    Clock::setFixed(QDateTime(QDate(2013, 2, 1), QTime(10, 0)));
    box().setFormat(2);
    box().setText(text);
    QTest::mouseClick(box().button(), Qt::LeftButton);
    QVERIFY(box().calendar());
    QCOMPARE(box().calendar()->selectedDate(), shown);
    box().calendar()->parentWidget()->close();
    GLYCORA_TRY_VERIFY(!box().calendar());
    // Closing the calendar without a pick must leave the box as it was, even with a text such as
    // "31.02.2012" that is no date.
    QCOMPARE(box().Text(), text);
}

void TextBoxTest::pickList()
{
    const QString path = tempPath("insulintherapie.dat");
    box().setFloskelTitel("Insulin");
    // The file does not exist yet, but setting its path is enough to show the button.
    box().setFloskelDatei(path);
    QVERIFY(box().button()->isVisible());
    // Read when the list opens, not when it was set.
    TestFiles::writeFile(path, "Normalinsulin\r\nMischinsulin\r\nVerz\xF6gerungsinsulin\r\n");
    QSignalSpy clicked(&box(), &TextBox::ButtonClick);
    QSignalSpy changed(&box(), &TextBox::TextChanged);
    QTest::mouseClick(box().button(), Qt::LeftButton);
    QListWidget* list = box().pickList();
    QVERIFY(list);
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->window()->findChild<QLabel*>("floskelTitel")->text(), QString("Insulin"));
    QListWidgetItem* item = list->item(2);
    QCOMPARE(item->text(), QString("Verzögerungsinsulin"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QCOMPARE(box().Text(), QString("Verzögerungsinsulin"));
    // The first list must be gone before the next click, so that pickList() then returns the new
    // list and not the old one.
    GLYCORA_TRY_VERIFY(!box().pickList());

    // Long entries read whole: the list is as wide as they need.
    TestFiles::writeFile(path, "Normalinsulin\r\nLangwirksames Analoginsulin (Basalinsulin am Abend)\r\n");
    // Forgets the change made by the first pick, so that the count of 1 below belongs to the
    // second.
    changed.clear();
    QTest::mouseClick(box().button(), Qt::LeftButton);
    list = box().pickList();
    QVERIFY(list);
    // The check that follows skips invisible widgets, so it would pass without measuring anything
    // if the list were not yet shown.
    GLYCORA_TRY_VERIFY(list->isVisible());
    VERIFY_READS_WHOLE(list->window());
    TextFit::screenshot(list->window(), "pickList");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(box().Text(), QString("Langwirksames Analoginsulin (Basalinsulin am Abend)"));
    QCOMPARE(changed.count(), 1);
    // Covers both openings since the spy was made: a button that opens a list reports no click.
    QCOMPARE(clicked.count(), 0);
    GLYCORA_TRY_VERIFY(!box().pickList());

    // A locked box offers no list.
    box().setLocked(true);
    QTest::mouseClick(box().button(), Qt::LeftButton);
    QVERIFY(!box().pickList());
}

// With neither file nor folder present, the button still opens a list. It is empty, no error is
// thrown, and the text stays.
void TextBoxTest::pickListMissingFile()
{
    box().setText("bleibt");
    box().setFloskelTitel("Anrede");
    box().setFloskelDatei(tempPath("fehlt/anrede.dat"));
    QTest::mouseClick(box().button(), Qt::LeftButton);
    QVERIFY(box().pickList());
    QCOMPARE(box().pickList()->count(), 0);
    QCOMPARE(box().Text(), QString("bleibt"));
}

// Without a list file or a date format the button has nothing of its own to open, so the click is
// reported through ButtonClick.
void TextBoxTest::buttonClick()
{
    QVERIFY(!box().button()->isVisible());
    box().setShowButton(true);
    box().setToolTipButton("Ordner öffnen");
    box().setLocked(true); // read-only boxes still report their button
    QSignalSpy clicked(&box(), &TextBox::ButtonClick);
    QTest::mouseClick(box().button(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!box().pickList());
    QVERIFY(!box().calendar());
}

// Each row has at most one refused character, given in "dropped". The test reads only the first
// signal, so a row with more would need a different check.
void TextBoxTest::refusedTyped_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dropped");
    QTest::newRow("separator") << false << ";\t"
                               << "82;5"
                               << "825"
                               << ";";
    // The refused set is empty here, yet "Ł" is dropped because Windows-1252 has no such
    // character. "€" has one and stays.
    QTest::newRow("not in Windows-1252") << false << ""
                                         << "aŁb€"
                                         << "ab€"
                                         << "Ł";
    // This character takes two QChars. It must vanish whole and be reported once, not once for
    // each half.
    QTest::newRow("character outside the basic plane") << false << ""
                                                       << "a😀b"
                                                       << "ab"
                                                       << "😀";
    QTest::newRow("multi-line separator") << true << ";"
                                          << "x;y"
                                          << "xy"
                                          << ";";
    QTest::newRow("multi-line not in Windows-1252") << true << ""
                                                    << "Grüße→"
                                                    << "Grüße"
                                                    << "→";
    QTest::newRow("nothing refused") << false << ";"
                                     << "äöü ß €"
                                     << "äöü ß €"
                                     << "";
}

void TextBoxTest::refusedTyped()
{
    QFETCH(bool, multiLine);
    QFETCH(QString, refused);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, dropped);
    box().setMultiLine(multiLine);
    box().setRefusedCharacters(refused);
    QSignalSpy refusedSpy(&box(), &TextBox::inputRefused);
    QSignalSpy changed(&box(), &TextBox::TextChanged);
    typeText(box().editor(), typed);
    QCOMPARE(box().Text(), text);
    // One change for each accepted character. size() counts UTF-16 units, which matches because
    // the accepted texts contain no surrogate pairs.
    QCOMPARE(changed.count(), int(text.size()));
    QCOMPARE(refusedSpy.count(), dropped.isEmpty() ? 0 : 1);
    if (!dropped.isEmpty()) {
        // The signal carries a single QChar, so for a surrogate pair it is the first half. The
        // tool tip names the whole character.
        QCOMPARE(refusedSpy.at(0).at(0).value<QChar>(), dropped.at(0));
        QCOMPARE(QToolTip::text(), QString("Das Zeichen „%1“ kann hier nicht gespeichert werden.").arg(dropped));
    }
}

// "first" is the character the signal must name. A null QChar means that no signal is expected.
void TextBoxTest::refusedPasted_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("first");
    // A dose "1;2" must not become "12": pasted separators are mapped as in a record cell.
    QTest::newRow("one line: separators and line breaks mapped") << false << "x;y\r\nz\tŁ"
                                                                 << "x,y z " << QChar(u'Ł');
    // A multi-line box keeps its line break, while ";" becomes "," and the tab becomes a space.
    // Mapped characters are not lost, so they are not reported.
    QTest::newRow("multi-line keeps line breaks") << true << "a\r\nb;c\td"
                                                  << "a\nb,c d" << QChar();
    QTest::newRow("clean text") << true << "Müller\nStraße"
                                << "Müller\nStraße" << QChar();
}

void TextBoxTest::refusedPasted()
{
    QFETCH(bool, multiLine);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(QChar, first);
    box().setMultiLine(multiLine);
    box().setRefusedCharacters(";\t");
    QSignalSpy refusedSpy(&box(), &TextBox::inputRefused);
    QApplication::clipboard()->setText(clipboard);
    // Reads the clipboard back, since on some platforms it does not return what was set, and the
    // comparisons below would then fail for no fault of the box.
    if (QApplication::clipboard()->text() != clipboard)
        QSKIP("no clipboard on this platform");
    if (multiLine)
        box().textEdit()->paste();
    else
        box().lineEdit()->paste();
    // In the one-line row ";" becomes ",", CR LF becomes one space and the tab another, while "Ł"
    // is dropped: "x,y z " with the last space kept.
    QCOMPARE(box().Text(), text);
    QCOMPARE(refusedSpy.count(), first.isNull() ? 0 : 1);
    if (!first.isNull())
        QCOMPARE(refusedSpy.at(0).at(0).value<QChar>(), first);
}

// "held" is written by the program and must not be converted. Only "input", typed or pasted, is
// subject to the decimal comma.
void TextBoxTest::decimalComma_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("held"); // put there by the program
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::newRow("typed") << true << false << ""
                           << "112.5"
                           << "112,5";
    QTest::newRow("pasted") << true << true << ""
                            << "95.5"
                            << "95,5";
    // The comma already marks the decimals, so the dot must be grouping thousands. Converting it
    // would give "1,234,5".
    QTest::newRow("pasted with a comma: dots group") << true << true << ""
                                                     << "1.234,5"
                                                     << "1.234,5";
    // Only the typed dot changes: "7.1" stays and ".5" becomes ",5".
    QTest::newRow("typed after held text") << true << false << "7.1"
                                           << ".5"
                                           << "7.1,5";
    QTest::newRow("separators still refused") << true << false << ""
                                              << "8;2.5"
                                              << "82,5";
    QTest::newRow("off: typed dot stays") << false << false << ""
                                          << "112.5"
                                          << "112.5";
}

void TextBoxTest::decimalComma()
{
    QFETCH(bool, on);
    QFETCH(bool, paste);
    QFETCH(QString, held);
    QFETCH(QString, input);
    QFETCH(QString, text);
    box().setRefusedCharacters(";\t");
    box().setDecimalComma(on);
    box().setText(held);
    box().lineEdit()->setFocus();
    // setText() leaves the caret at 0, so without this the input would land in front of the held
    // text.
    box().lineEdit()->end(false);
    if (paste) {
        QApplication::clipboard()->setText(input);
        if (QApplication::clipboard()->text() != input)
            QSKIP("no clipboard on this platform");
        box().lineEdit()->paste();
    } else {
        typeText(box().editor(), input);
    }
    QCOMPARE(box().Text(), text);
    // Exchanging a dot for a comma must not move the caret, or the next key would go to the wrong
    // place.
    QCOMPARE(box().lineEdit()->cursorPosition(), int(text.size()));
}

void TextBoxTest::multiLineKeepsLineBreaks()
{
    box().setMultiLine(true);
    QTest::keyClicks(box().editor(), "a");
    QTest::keyClick(box().editor(), Qt::Key_Return);
    QTest::keyClicks(box().editor(), "b");
    QCOMPARE(box().Text(), QString("a\nb"));
    // CR LF, a lone CR and a lone LF must all end up as one "\n".
    box().setText("x\r\ny\rz\n");
    QCOMPARE(box().Text(), QString("x\ny\nz\n"));
    // Switching the kind of box keeps the text.
    box().setMultiLine(false);
    QCOMPARE(box().Text(), QString("x\ny\nz\n"));
}

void TextBoxTest::loadSaveRoundTrip()
{
    // The literal is split after \xDF because "e" is a hex digit and would otherwise be read as
    // part of the escape.
    const QByteArray bytes = "Gr\xFC\xDF"
                             "e\r\n\xC4rger mit \xDF und \x80\r\n\r\nEnde";
    const QString source = tempPath("vorlage.html");
    TestFiles::writeFile(source, bytes);
    box().setMultiLine(true);
    box().setText("vorher");
    box().LoadFile(source);
    QCOMPARE(box().Text(), QString("Grüße\nÄrger mit ß und €\n\nEnde"));
    const QString target = tempPath("bericht.html");
    // The old content is longer than the new, so bytes left over from it would show if saving did
    // not shorten the file.
    TestFiles::writeFile(target, "old content that is longer than the new one .................................");
    box().SaveFile(target);
    // The way back must be exact: "\n" is written as CR LF and the characters as Windows-1252
    // bytes.
    QCOMPARE(TestFiles::readFile(target), bytes);

    box().setMultiLine(false);
    TestFiles::writeFile(source, "M\xFCller");
    box().LoadFile(source);
    QCOMPARE(box().Text(), QString("Müller"));
    box().SaveFile(target);
    QCOMPARE(TestFiles::readFile(target), QByteArray("M\xFCller"));

    // Stays 0 if no AppError is thrown, so the check below also catches a save that fails
    // silently.
    int number = 0;
    try {
        box().SaveFile(tempPath("fehlt/bericht.html"));
    } catch (const AppError& e) {
        number = e.number();
    }
    QVERIFY(number != 0);
}

void TextBoxTest::loadMissingFile()
{
    box().setText("bleibt");
    int number = 0;
    try {
        box().LoadFile(tempPath("fehlt.txt"));
    } catch (const AppError& e) {
        number = e.number();
    }
    QCOMPARE(number, 53);
    // A failed load must not empty the box or change its text.
    QCOMPARE(box().Text(), QString("bleibt"));
}

void TextBoxTest::colours()
{
    // A child of the box's window that takes the focus away from the box. As a local it is
    // destroyed before cleanup() deletes its parent, so it is not deleted twice.
    QLineEdit other(box().window());
    other.show();
    other.setFocus();
    GLYCORA_TRY_VERIFY(other.hasFocus());
    // Colour numbers keep red in the lowest byte and blue in the highest: 0x0000FF is red, and
    // 0xFF0000 further down is blue.
    box().setDisplayColor(0x0000FF); // red
    QCOMPARE(box().DisplayColor(), quint32(0x0000FF));
    QCOMPARE(box().editor()->palette().color(QPalette::Text), QColor(255, 0, 0));
    // Taken while the focus is elsewhere, to compare with after the box has lost it again.
    const QColor normalBase = box().editor()->palette().color(QPalette::Base);

    QSignalSpy lost(&box(), &TextBox::LostFocus);
    box().setFocus();
    GLYCORA_TRY_VERIFY(box().editor()->hasFocus());
    // 8454143 is 0x80FFFF, so red 255, green 255 and blue 128, which is the base colour checked
    // next.
    QCOMPARE(box().backColorFocus(), quint32(8454143));
    QCOMPARE(box().editor()->palette().color(QPalette::Base), QColor(255, 255, 128));
    QCOMPARE(box().editor()->palette().color(QPalette::Text), QColor(255, 0, 0));
    // Applies at once to a box that already has the focus. The display colour is only covered and
    // returns when the focus leaves.
    box().setForeColorFocus(0xFF0000); // blue while focused
    QCOMPARE(box().editor()->palette().color(QPalette::Text), QColor(0, 0, 255));

    other.setFocus();
    GLYCORA_TRY_VERIFY(other.hasFocus());
    QCOMPARE(lost.count(), 1);
    QCOMPARE(box().editor()->palette().color(QPalette::Base), normalBase);
    QCOMPARE(box().editor()->palette().color(QPalette::Text), QColor(255, 0, 0));
    box().setDisplayColor(QColor(0, 128, 0));
    QCOMPARE(box().DisplayColor(), quint32(0x008000));
}

// Deleting a box that has the focus must not send LostFocus, since a receiver would then be called
// with an object that is being destroyed.
void TextBoxTest::destroyedWithFocus()
{
    box().setRefusedCharacters(";");
    box().setText("a;b"); // written by the program, so kept
    bool lost = false;
    connect(&box(), &TextBox::LostFocus, this, [&lost] { lost = true; });
    box().setFocus();
    GLYCORA_TRY_VERIFY(box().editor()->hasFocus());
    delete g_box;
    // Keeps cleanup() from deleting the box a second time.
    g_box = nullptr;
    QVERIFY(!lost);
}

GLYCORA_TEST(TextBoxTest)
