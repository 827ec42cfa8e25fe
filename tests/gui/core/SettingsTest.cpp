/*
 * Drives the settings dialog einstellungen1 through its controls and checks what reaches its two
 * files, the settings file and the mail account file, and what the main window makes of it. A test
 * first writes its files, then builds the dialog, because the dialog shows what was read by that
 * moment. Some tests open it alone on m_settings with no diary table; others go through
 * loadedMain() and settingsDialog(), so that it shares the settings and the table of a real Form1.
 * Both files lie in a temporary folder that init() sets up and cleanup() drops, together with the
 * key that seals the mail password. TestDialogs collects the message boxes, and a test clears or
 * counts them to prove that a step was silent or complained once.
 */
#include "GuiFixtures.h"
#include "StatisticsTab.h"
#include "../widgets/TextFit.h"
#include "TestMain.h"
#include "Fixtures.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "base/core/DataStore.h"
#include "base/core/Einstellungen.h"
#include "base/core/Settings.h"
#include "gui/core/Form1.h"
#include "gui/widgets/AppSetup.h"
#include "gui/widgets/Grid.h"
#include "gui/widgets/TextBox.h"
#include "gui/core/einstellungen1.h"
#include "gui/entry/messung1.h"
#include "base/util/AppError.h"
#include "base/util/AppPaths.h"
#include "doubles/TestDialogs.h"
#include "base/util/TextFile.h"
#include "base/mail/MailAccount.h"
#include "base/mail/SecretBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The settings dialog as the main window opens it: on its data model's settings and diary table.
std::unique_ptr<einstellungen1> settingsDialog(Form1& main)
{
    // The dialog works on objects that belong to main, so main has to outlive it. The tests
    // declare main first and the dialog after it, which destroys them in the right order.
    return std::make_unique<einstellungen1>(main.dataStore().settings(), child<Grid>(main, "Grid1")->model());
}

using Fixtures::crlf;
using Fixtures::settingsBytes;
using Fixtures::snapshot;

const QStringList kSettings{QStringLiteral("Früh"),        QStringLiteral("Vormittag"),  QStringLiteral("Mittag"),
                            QStringLiteral("Nachmittag"),  QStringLiteral("Abend"),      QStringLiteral(" 1 "),
                            QStringLiteral("180,5"),       QStringLiteral("70"),         QStringLiteral("rot"),
                            QStringLiteral("blau"),        QStringLiteral("grün"),       QStringLiteral("XP-Style"),
                            QStringLiteral("Office 2007"), QStringLiteral("Flat-Style"), QStringLiteral("mmol/dl"),
                            QStringLiteral(" 0 ")};

using Fixtures::sampleAccount;

// Gives the 14 box texts in the order of the file's lines, with the two flag lines left out
// because check boxes show those. The result can be compared with textLines() as it stands.
QStringList boxTexts(const einstellungen1& d)
{
    // The order is the contract with textLines(): five column names, then the upper and lower
    // limit, three colours, three styles and the unit. A box moved here makes the comparisons fail
    // although the dialog is right.
    const QList<TextBox*> boxes{d.spalte_Morgens,   d.spalte_Vormittags, d.spalte_Mittags,   d.spalte_Nachmittags,
                                d.spalte_Abends,    d.wert_Hoechster,    d.wert_Niedrigster, d.hoechste_Farbe,
                                d.niedrigste_Farbe, d.normale_Farbe,     d.Style_Tabs,       d.Style_Menue,
                                d.Style_Leiste,     d.Mess_Einheit};
    QStringList texts;
    for (TextBox* b : boxes)
        texts << b->Text();
    return texts;
}

// Lines 1-16 without 6 and 16: the text boxes' lines in the order of boxTexts.
QStringList textLines(const QStringList& first16)
{
    // mid(0, 5) takes index 0 to 4 and mid(6, 9) takes index 6 to 14. That makes 5 + 9 = 14 texts
    // and skips index 5 and 15, the two flags.
    QStringList out = first16.mid(0, 5) + first16.mid(6, 9);
    return out;
}

// Returns the number of the one page shown, counted from 1: Frames[3] alone gives 4. No page gives
// 0 and two or more give -1, so a test that expects a page number also proves that the other pages
// are hidden.
int visibleFrame(const einstellungen1& d)
{
    int shown = 0;
    for (int i = 0; i < d.Frames.size(); ++i) {
        // isVisibleTo() asks whether the page would show if the dialog did. isVisible() would be
        // false for each page here, as most callers never show the dialog.
        if (d.Frames[i]->isVisibleTo(&d)) {
            if (shown)
                return -1; // more than one
            shown = i + 1;
        }
    }
    return shown;
}

} // namespace

// QtTest runs the private slots on one object and calls init() and cleanup() around each data row.
// A slot ending in _data supplies the rows for the slot of the same name without that ending.
class SettingsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    // Lives as long as the test object and so still holds the values of the test before. Tests get
    // at it through settingsNow(), which reads the file of the current folder first.
    Settings m_settings;

    // The settings as the data model reads them from the file now.
    Settings& settingsNow()
    {
        // Loading happens at each call, so the file must be written before the dialog is built.
        // With no file the texts come out empty, which okWithoutAnyFileCreatesBoth relies on.
        m_settings.load();
        return m_settings;
    }

    // A main window loaded on the shipped defaults, with settings line 6 as given.
    std::unique_ptr<Form1> loadedMain(TestDialogs& dialogs, const QString& line6 = QStringLiteral(" 0 "))
    {
        // A null result means the defaults could not be installed. Callers check the pointer with
        // QVERIFY before they use it, since a QVERIFY in here could not end the test for them.
        if (!AppPaths::installDefaults())
            return nullptr;
        QStringList lines = kSettings;
        lines[5] = line6;
        // The order counts: the defaults are installed first and would otherwise stand in place of
        // these lines, and Form_Load() must come after the write to read them.
        TestFiles::writeFile(Einstellungen::path(), settingsBytes(lines));
        auto main = std::make_unique<Form1>();
        main->Form_Load();
        // Whatever was reported during start-up is dropped, so the test counts only the messages
        // of its own steps.
        dialogs.messages.clear();
        return main;
    }

private slots:
    // Gives each test and each data row an empty data folder of its own, so no settings, mail
    // account or key is carried over from the run before.
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>();
        QVERIFY2(m_dir->valid(), m_dir->why());
        // The key file is placed inside the temporary folder, which is why the folder has to exist
        // first. Passwords sealed in a test depend on this key and on no key of the user's.
        SecretBox::setDefaultKeyFile(m_dir->path() + QStringLiteral("/key/mail.key"));
    }

    // QtTest calls this after a failed test as well, so the next one does not start on leftovers.
    void cleanup()
    {
        // The key path leads into the folder, so it is withdrawn before the folder object goes.
        SecretBox::setDefaultKeyFile(QString());
        m_dir.reset();
    }

    // Checks what is fixed in the window whatever the files hold: title, size, button texts, the
    // navigation bar and the phrase lists behind the boxes. No file is written beforehand.
    void windowAndTexts()
    {
        TestDialogs dialogs;
        // With no table handed over, the dialog still has to open; only tests that look at the
        // diary pass one.
        einstellungen1 d(settingsNow(), nullptr);
        QCOMPARE(d.objectName(), QStringLiteral("einstellungen1"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Einstellungen"));
        QCOMPARE(d.size(), QSize(twips(8430), twips(6120)));
        QVERIFY(d.banner() && !d.footer());
        QCOMPARE(d.bannerTitle()->text(), QStringLiteral("Programmeinstellungen"));
        QVERIFY(d.bannerHint()->text().startsWith(QStringLiteral("Hier können Sie Einstellungen am Programm")));
        QCOMPARE(d.Command1->text(), QStringLiteral("&OK"));
        QCOMPARE(d.Command2->text(), QStringLiteral("&Abbrechen"));

        QCOMPARE(d.OutBar1_offeneGruppe(), 1);
        const QStringList groups{QStringLiteral("Tabelle: Messungen"), QStringLiteral("E-Mail"),
                                 QStringLiteral("Styles"), QStringLiteral("Sonstiges")};
        QCOMPARE(d.OutBar1_Gruppen.size(), 4);
        for (int g = 0; g < 4; ++g) {
            QCOMPARE(d.OutBar1_Gruppen[g]->text(), groups[g]);
            QVERIFY(d.OutBar1_Gruppen[g]->font().bold());
        }
        // The object names count group and item from 1, while OutBar1_Gruppen counts from 0.
        // OutBar1_2_1 is thus the first item of group 2, whose header is OutBar1_Gruppen[1].
        auto* item = d.findChild<QToolButton*>(QStringLiteral("OutBar1_2_1"));
        QVERIFY(item->isVisibleTo(&d) == false);
        // One group is open at a time: a click on the second header shows its item and hides those
        // of group 1.
        d.OutBar1_Gruppen[1]->click();
        QCOMPARE(d.OutBar1_offeneGruppe(), 2);
        QVERIFY(item->isVisibleTo(&d));
        QVERIFY(!d.findChild<QToolButton*>(QStringLiteral("OutBar1_1_1"))->isVisibleTo(&d));
        QCOMPARE(d.findChild<QToolButton*>(QStringLiteral("OutBar1_1_3"))->property("key").toString(),
                 QStringLiteral("anzahlspalten"));
        QCOMPARE(d.findChild<QToolButton*>(QStringLiteral("OutBar1_4_1"))->text(),
                 QStringLiteral("&Auto. Updateprüfung"));

        // The page texts as the user knows them, slips included.
        QStringList labels;
        // The labels are gathered from the whole dialog, hidden pages included, since
        // findChildren() does not ask whether a widget is visible.
        for (QLabel* l : d.findChildren<QLabel*>())
            labels << l->text();
        for (const QString& text :
             {QStringLiteral("Tabellenüberschrift änern"), QStringLiteral("SMTP: E-Mail-Konto (Postausgangsserver)"),
              QStringLiteral("5 oder 3 Messungen anzeigen"), QStringLiteral("Style der Iconleiste"),
              QStringLiteral("Farbe für den Normalwert:"), QStringLiteral("Postausgangsserver:")})
            QVERIFY2(labels.contains(text), qPrintable(text));
        // This is only part of a longer label, so an exact match in the list would miss it.
        // Joining the texts lets contains() find it within a label.
        QVERIFY(labels.join(QLatin1Char('|')).contains(QStringLiteral("aus der unteren Checkbix.")));
        QCOMPARE(static_cast<QGroupBox*>(d.Frames[3])->title(), QStringLiteral("SMTP-Konto"));
        QCOMPARE(static_cast<QGroupBox*>(d.Frames[4])->title(), QStringLiteral("Styles"));

        QCOMPARE(d.Style_Leiste->FloskelTitel(), QStringLiteral("Inconleiste-Style"));
        QCOMPARE(d.Style_Leiste->FloskelDatei(), AppPaths::floskelFile(QStringLiteral("style_leiste.dat")));
        QCOMPARE(d.Style_Tabs->FloskelTitel(), QStringLiteral("Tab-Style"));
        QCOMPARE(d.Style_Menue->FloskelDatei(), AppPaths::floskelFile(QStringLiteral("style_menue.dat")));
        QCOMPARE(d.hoechste_Farbe->FloskelDatei(), AppPaths::floskelFile(QStringLiteral("farben.dat")));
        QCOMPARE(d.normale_Farbe->FloskelTitel(), QStringLiteral("Farbe"));
        QCOMPARE(d.Mess_Einheit->FloskelDatei(), AppPaths::floskelFile(QStringLiteral("messeinheit.dat")));
        // Limits and column names are free text, so these boxes must not offer a phrase list,
        // unlike the style, colour and unit boxes above.
        QVERIFY(d.wert_Hoechster->FloskelDatei().isEmpty() && d.spalte_Morgens->FloskelDatei().isEmpty());
    }

    // Follows the values from both files into the controls and back again through mailkonto() and
    // einstellungszeilen().
    void loadsBothFilesIntoTheControls()
    {
        TestFiles::writeFile(Einstellungen::path(), settingsBytes(kSettings));
        // Saving through the regular function stores the password sealed, so the dialog has to
        // open it with the key set in init().
        Mailkonto_speichern(MailAccount::defaultPath(), sampleAccount());
        TestDialogs dialogs;
        einstellungen1 d(settingsNow(), nullptr);
        QCOMPARE(boxTexts(d), textLines(kSettings));
        QVERIFY(d.Check_Spalten->isChecked());
        QVERIFY(!d.Check_Update->isChecked());
        QCOMPARE(d.mailkonto(), sampleAccount());
        // The controls are turned back into the 16 lines. Equality with kSettings shows that
        // neither the flags with their blanks nor the decimal comma in "180,5" change on the way.
        QCOMPARE(d.einstellungszeilen(), kSettings);
        QCOMPARE(visibleFrame(d), 1);
        QVERIFY(dialogs.messages.isEmpty());

        // The password only ever shows as stars.
        QLineEdit* pw = child<TextBox>(d, "assiPasswort")->lineEdit();
        // displayText() is what the field draws, as opposed to text(), so the comparison expects
        // exactly one star for each character of the password.
        QCOMPARE(pw->echoMode(), QLineEdit::Password);
        d.show();
        QCOMPARE(pw->displayText(), QString(sampleAccount().passwort.size(), QLatin1Char('*')));
    }

    void flagLines_data()
    {
        QTest::addColumn<QString>("line6");
        QTest::addColumn<QString>("line16");
        QTest::addColumn<bool>("spalten");
        QTest::addColumn<bool>("update");
        QTest::newRow("number text") << " 1 "
                                     << " 0 " << true << false;
        QTest::newRow("without blanks") << "1"
                                        << "1" << true << true;
        QTest::newRow("older layout") << " 0 "
                                      << "<Zeile 16>" << false << true;
        QTest::newRow("empty") << ""
                               << "" << false << true;
        QTest::newRow("junk") << "ja"
                              << "x1" << false << true;
        // Shows the difference best: 2 is not 1, so the column box stays unticked, yet -1 is not
        // 0, so the update box is ticked.
        QTest::newRow("other numbers") << " 2 "
                                       << "-1" << false << true;
        // "1,0" does not count as the number 1 for the columns, although its value is the same.
        QTest::newRow("decimal") << "1,0"
                                 << "1,0" << false << true;
    }

    void flagLines()
    {
        QFETCH(QString, line6);
        QFETCH(QString, line16);
        QStringList lines = kSettings;
        lines[5] = line6;
        lines[15] = line16;
        TestFiles::writeFile(Einstellungen::path(), settingsBytes(lines));
        TestDialogs dialogs;
        einstellungen1 d(settingsNow(), nullptr);
        // QTEST compares with the named column of the current data row, so the expected values
        // need no QFETCH.
        QTEST(d.Check_Spalten->isChecked(), "spalten");
        QTEST(d.Check_Update->isChecked(), "update");
        // The loading went on past the line.
        QCOMPARE(d.Mess_Einheit->Text(), kSettings[14]);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Checks files with fewer or more lines than expected. Neither may cause a message or push a
    // value into the wrong control.
    void shortAndLongFiles()
    {
        // Three settings lines and three mail lines: what is there is filled, the rest stays empty.
        TestFiles::writeFile(Einstellungen::path(), "A\r\nB\r\nC\r\n");
        TestFiles::writeFile(MailAccount::defaultPath(), "Name\r\nFirma\r\nname@example.de\r\n");
        TestDialogs dialogs;
        {
            einstellungen1 d(settingsNow(), nullptr);
            // Fourteen null strings. QString treats null and empty as equal in a comparison, so
            // they match boxes without text.
            QStringList expected(14);
            expected[0] = QStringLiteral("A");
            expected[1] = QStringLiteral("B");
            expected[2] = QStringLiteral("C");
            QCOMPARE(boxTexts(d), expected);
            QVERIFY(!d.Check_Spalten->isChecked() && d.Check_Update->isChecked());
            MailAccount a;
            a.name = QStringLiteral("Name");
            a.firma = QStringLiteral("Firma");
            a.email = QStringLiteral("name@example.de");
            QCOMPARE(d.mailkonto(), a);
        }
        // Two mail records: the first one wins, nothing is run together.
        TestFiles::writeFile(MailAccount::defaultPath(), "N1\r\nF1\r\nE1\r\nS1\r\n 0 \r\nB1\r\nP1\r\n"
                                                         "N2\r\nF2\r\nE2\r\nS2\r\n 1 \r\nB2\r\nP2\r\n");
        einstellungen1 d(settingsNow(), nullptr);
        // One record has seven lines, the fifth being the flag. That flag is " 0 " in the first
        // record and equals the default, so it is not set here; reading on into the second record
        // would tick it and replace N1 by N2.
        MailAccount first;
        first.name = QStringLiteral("N1");
        first.firma = QStringLiteral("F1");
        first.email = QStringLiteral("E1");
        first.smtp = QStringLiteral("S1");
        first.benutzername = QStringLiteral("B1");
        first.passwort = QStringLiteral("P1");
        QCOMPARE(d.mailkonto(), first);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Both rows start from the same old file. They differ in whether the user unticks the update
    // check, and line16 is the text the save must then write.
    void olderLayoutIsRewrittenInTheCurrentOne_data()
    {
        QTest::addColumn<bool>("untick");
        QTest::addColumn<QString>("line16");
        QTest::newRow("kept ticked") << false << " 1 ";
        QTest::newRow("unticked") << true << " 0 ";
    }

    void olderLayoutIsRewrittenInTheCurrentOne()
    {
        QFETCH(bool, untick);
        QStringList older = kSettings;
        older[15] = QStringLiteral("<Zeile 16>");
        TestFiles::writeFile(Einstellungen::path(), settingsBytes(older));
        Mailkonto_speichern(MailAccount::defaultPath(), sampleAccount());
        TestDialogs dialogs;
        einstellungen1 d(settingsNow(), nullptr);
        QVERIFY(d.Check_Update->isChecked());
        QCOMPARE(d.mailkonto(), sampleAccount());
        if (untick)
            d.Check_Update->click();
        d.show();
        d.Command1->click();
        QVERIFY(dialogs.messages.isEmpty());
        // result() returns an int, so the enumerator is converted to give QCOMPARE the same type
        // on both sides.
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.isVisible());
        QStringList expected = kSettings;
        QFETCH(QString, line16);
        expected[15] = line16;
        // The settings are compared byte for byte, so blanks around the flags and line ends count
        // too. The mail account below is compared after loading, because its file holds the
        // password sealed.
        QCOMPARE(snapshot(Einstellungen::path()), settingsBytes(expected));
        QCOMPARE(Mailkonto_laden(MailAccount::defaultPath()).account, sampleAccount());
    }

    // The first start without data: empty boxes, default flags, and a save that creates both files
    // in full length.
    void okWithoutAnyFileCreatesBoth()
    {
        TestDialogs dialogs;
        einstellungen1 d(settingsNow(), nullptr);
        QCOMPARE(boxTexts(d), QStringList(14));
        QVERIFY(!d.Check_Spalten->isChecked() && d.Check_Update->isChecked());
        QCOMPARE(d.mailkonto(), MailAccount());
        QVERIFY(d.Einstellungen_speichern());
        QVERIFY(dialogs.messages.isEmpty());
        // Sixteen lines are written even if there is nothing to say, because a value is found by
        // its line number. The flags become " 0 " and " 1 ", matching the boxes checked above.
        QStringList expected(16);
        expected[5] = QStringLiteral(" 0 ");
        expected[15] = QStringLiteral(" 1 ");
        QCOMPARE(snapshot(Einstellungen::path()), settingsBytes(expected));
        // Seven lines with the flag in the fifth. An empty password is stored as an empty line,
        // without the marker of a sealed one.
        QCOMPARE(snapshot(MailAccount::defaultPath()), QByteArray("\r\n\r\n\r\n\r\n 0 \r\n\r\n\r\n"));
    }

    void passwordIsStoredProtected()
    {
        // A password an older edition kept in clear is read, and sealed by the next save.
        TestFiles::writeFile(MailAccount::defaultPath(), "N\r\nF\r\nE\r\nS\r\n 1 \r\nB\r\nKlartext\r\n");
        TestDialogs dialogs;
        {
            einstellungen1 d(settingsNow(), nullptr);
            QCOMPARE(child<TextBox>(d, "assiPasswort")->Text(), QStringLiteral("Klartext"));
            // The new password replaces the one read in clear, so the checks below must find
            // neither the old text nor the new one in the file.
            child<TextBox>(d, "assiPasswort")->setText(QStringLiteral("Neu€Geheim"));
            QVERIFY(d.Einstellungen_speichern());
        }
        const QByteArray stored = snapshot(MailAccount::defaultPath());
        // For the new password only "Geheim" is searched for: those are plain ASCII letters with
        // the same bytes in either encoding, which is not so for the euro sign.
        QVERIFY(!stored.contains("Klartext") && !stored.contains("Geheim"));
        // Index 6 is the seventh line, the password. Splitting at the line feed leaves a carriage
        // return at the end of each part, which does not disturb a test of the beginning.
        QVERIFY(stored.split('\n').at(6).startsWith(MailAccount::kSealedMarker));
        // A second dialog reads the file afresh, which proves that the sealed text can be opened
        // again and that the login flag was kept.
        einstellungen1 again(settingsNow(), nullptr);
        QCOMPARE(child<TextBox>(again, "assiPasswort")->Text(), QStringLiteral("Neu€Geheim"));
        QVERIFY(child<QCheckBox>(again, "chkAUTH")->isChecked());
        QVERIFY(dialogs.messages.isEmpty());
    }

    // As in the account wizard: the sealed password takes any character typed, the other
    // fields only what mail.dat's code page holds.
    void passwordTakesAnyCharacter()
    {
        TestDialogs dialogs;
        const QString typed = QStringLiteral("Ω✓€x");
        {
            einstellungen1 d(settingsNow(), nullptr);
            d.show();
            // Typed key by key, as a keyboard that has them would.
            auto type = [](QWidget* w, const QString& text) {
                for (QChar c : text) {
                    // The character travels as the text of the key event, with Key_unknown because
                    // it stands for no particular key. Sending events instead of setting the text
                    // puts the field's filter for typed input to the test.
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                    QApplication::sendEvent(w, &press);
                }
            };
            type(child<TextBox>(d, "assiPasswort")->lineEdit(), typed);
            QCOMPARE(child<TextBox>(d, "assiPasswort")->Text(), typed);
            // Only the character outside the code page is refused; the letters before and after it
            // arrive, so "a✓b" leaves "ab".
            type(child<TextBox>(d, "assiBenutzername")->lineEdit(), QStringLiteral("a✓b"));
            QCOMPARE(child<TextBox>(d, "assiBenutzername")->Text(), QStringLiteral("ab"));
            QVERIFY(d.Einstellungen_speichern());
        }
        // Read with the loading function after the dialog is gone, so the result can only come
        // from the file.
        QCOMPARE(Mailkonto_laden(MailAccount::defaultPath()).account.passwort, typed);
    }

    // A password line with the marker but no content the key can open must not block the dialog:
    // it gives one information message while loading, the password stays empty and the other
    // fields are filled.
    void passwordThatCannotBeOpenedGivesOneHint()
    {
        TestFiles::writeFile(MailAccount::defaultPath(), "N\r\nF\r\nE\r\nS\r\n 1 \r\nB\r\nenc1:AAAAAAAA\r\n");
        TestDialogs dialogs;
        einstellungen1 d(settingsNow(), nullptr);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].icon, Dialogs::Information);
        // The expected text is taken from the loading function itself, so the wording is not
        // repeated here and may change there.
        QCOMPARE(dialogs.messages[0].text, Mailkonto_laden(MailAccount::defaultPath()).hint);
        QVERIFY(child<TextBox>(d, "assiPasswort")->Text().isEmpty());
        QCOMPARE(child<TextBox>(d, "assiSMTP")->Text(), QStringLiteral("S"));
        QVERIFY(child<QCheckBox>(d, "chkAUTH")->isChecked());
    }

    // The frame column holds page numbers as visibleFrame() returns them. They do not follow the
    // order of the bar: item 3 of group 1 leads to page 6, while the only item of group 2 leads to
    // page 4.
    void navigation_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("frame");
        QTest::newRow("Bezeichnung") << 1 << 1 << 2;
        QTest::newRow("Werte u. Farben") << 1 << 2 << 3;
        QTest::newRow("Spaltenanzahl") << 1 << 3 << 6;
        QTest::newRow("SMTP-Konto") << 2 << 1 << 4;
        QTest::newRow("Aussehen") << 3 << 1 << 5;
        QTest::newRow("Updateprüfung") << 4 << 1 << 7;
        // Pairs without a page leave the page shown before (Frame7 from the first click).
        QTest::newRow("no item 4") << 1 << 4 << 7;
        QTest::newRow("no item 2") << 2 << 2 << 7;
        QTest::newRow("no group 5") << 5 << 1 << 7;
        QTest::newRow("nothing") << 0 << 0 << 7;
    }

    // Calls the handler directly with a group and an item, then repeats one step through the real
    // button to prove that the two are connected.
    void navigation()
    {
        QFETCH(int, group);
        QFETCH(int, item);
        TestDialogs dialogs;
        einstellungen1 d(settingsNow(), nullptr);
        QCOMPARE(visibleFrame(d), 1);
        // Moves away from the start page first. A pair without a page must then leave 7 showing;
        // had the test begun on page 1, staying put and jumping back to the start would look the
        // same.
        d.OutBar1_ItemClick(4, 1);
        d.OutBar1_ItemClick(group, item);
        QTEST(visibleFrame(d), "frame");
        // The bar's own buttons lead to the same pages.
        d.findChild<QToolButton*>(QStringLiteral("OutBar1_2_1"))->click();
        QCOMPARE(visibleFrame(d), 4);
    }

    // "&OK" with the other column mode: the diary follows the settings it has read again, with
    // no click on the box and no further call.
    void okMovesTheDiaryToTheSavedColumnMode_data()
    {
        QTest::addColumn<QString>("line6");
        QTest::addColumn<bool>("three"); // what is saved
        // The diary starts in the mode opposite to the one saved. A save that changed nothing
        // could otherwise pass unnoticed.
        QTest::newRow("five to three") << QStringLiteral(" 0 ") << true;
        QTest::newRow("three to five") << QStringLiteral(" 1 ") << false;
    }
    void okMovesTheDiaryToTheSavedColumnMode()
    {
        QFETCH(QString, line6);
        QFETCH(bool, three);
        TestDialogs dialogs;
        std::unique_ptr<Form1> main = loadedMain(dialogs, line6);
        QVERIFY(main);
        Grid* grid = child<Grid>(*main, "Grid1");
        // Column 3 is shown only in five-column mode. As the start is the opposite of what is
        // saved, its visibility equals three before the save and !three after it: " 0 " starts
        // with five columns, so column 3 is visible, and saving three columns hides it.
        QCOMPARE(grid->ColumnVisible(3), three);
        auto d = settingsDialog(*main);
        // setChecked() changes the box without emitting clicked(), so the preview that a user's
        // click starts does not run. What changes later must come from the save.
        d->Check_Spalten->setChecked(three);
        QCOMPARE(grid->ColumnVisible(3), three); // no preview without a click
        d->show();
        d->Command1->click();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(grid->ColumnVisible(3), !three);
        QCOMPARE(grid->ColumnVisible(5), !three);
        QCOMPARE(grid->ColumnWidth(1), three ? 2900 : 2350);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Takes the column box through a live preview and then leaves the dialog in three ways without
    // OK: by the cancel button, Esc and the close box. The diary must return to the stored mode
    // and neither file may change.
    void columnModeActsAtOnceAndCancelWritesNothing()
    {
        TestDialogs dialogs;
        std::unique_ptr<Form1> main = loadedMain(dialogs);
        QVERIFY(main);
        Mailkonto_speichern(MailAccount::defaultPath(), sampleAccount());
        // The stored mode is three columns: the diary follows the settings as they are read, and
        // loading the mode into the box is no click.
        QStringList lines = kSettings;
        lines[5] = QStringLiteral(" 1 ");
        TestFiles::writeFile(Einstellungen::path(), settingsBytes(lines));
        // Loads into the main window's own settings object, not into m_settings, because that is
        // the one the diary follows.
        main->dataStore().settings().load();
        // Both snapshots are taken after the last write by the test and before the first dialog,
        // so a later difference can only stem from a dialog.
        const QByteArray settingsBefore = snapshot(Einstellungen::path());
        const QByteArray mailBefore = snapshot(MailAccount::defaultPath());
        Grid* grid = child<Grid>(*main, "Grid1");
        auto widths = [grid](int count) {
            QList<int> w;
            for (int col = 1; col <= count; ++col)
                w << grid->ColumnWidth(col);
            return w;
        };
        // The expected widths in five-column mode: the first column, five columns of 1000 for the
        // measurements, and two more. In three-column mode the 1700 and 1715 are expected at
        // places 5 and 6 instead of 7 and 8.
        const QList<int> five{2350, 1000, 1000, 1000, 1000, 1000, 1700, 1715};
        QVERIFY(!grid->ColumnVisible(3) && !grid->ColumnVisible(5));

        auto d = settingsDialog(*main);
        QVERIFY(d->Check_Spalten->isChecked());
        QVERIFY(!grid->ColumnVisible(3) && !grid->ColumnVisible(5));

        d->Check_Spalten->click(); // unticked: five columns at once
        QVERIFY(grid->ColumnVisible(3) && grid->ColumnVisible(5));
        QCOMPARE(widths(8), five);
        d->Check_Spalten->click(); // ticked: three columns at once
        QVERIFY(!grid->ColumnVisible(3) && !grid->ColumnVisible(5));
        QVERIFY(grid->ColumnVisible(2) && grid->ColumnVisible(4) && grid->ColumnVisible(6));
        QCOMPARE(widths(6), (QList<int>{2900, 1500, 1500, 1500, 1700, 1715}));

        // A preview not kept: "&Abbrechen" puts the diary back into the stored mode.
        d->Check_Spalten->click();
        QVERIFY(grid->ColumnVisible(3) && grid->ColumnVisible(5));
        d->show();
        // The box was ticked when the dialog opened and the last click unticked it, so five
        // columns are showing. Cancelling has to undo that although no setting was written.
        d->Command2->click();
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QVERIFY(!grid->ColumnVisible(3) && !grid->ColumnVisible(5));
        QCOMPARE(widths(6), (QList<int>{2900, 1500, 1500, 1500, 1700, 1715}));

        // Esc and the close box write nothing either.
        d = settingsDialog(*main);
        d->spalte_Morgens->setText(QStringLiteral("geändert"));
        d->show();
        // The changed text makes this a real test: if Esc saved, "geändert" would end up in the
        // file and the byte comparison below would fail.
        QTest::keyClick(d.get(), Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        d = settingsDialog(*main);
        child<QCheckBox>(*d, "chkAUTH")->setChecked(false);
        d->show();
        d->close();
        QCOMPARE(d->result(), int(QDialog::Rejected));

        QCOMPARE(snapshot(Einstellungen::path()), settingsBefore);
        QCOMPARE(snapshot(MailAccount::defaultPath()), mailBefore);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Saves new column names and styles with OK and looks for them in the running main window:
    // grid captions, tabs, menu bar, toolbar and the statistics tab.
    void okSetsColumnCaptionsAndStyles()
    {
        TestDialogs dialogs;
        std::unique_ptr<Form1> main = loadedMain(dialogs);
        QVERIFY(main);
        // The looks the styles give: "XP-Style" tabs, "Office 2007" menus, a "Flat-Style" toolbar.
        auto* tabs = child<QTabWidget>(*main, "sevTabStrip1");
        // These states differ from the ones expected after the save: "XP-Style" gives no document
        // mode and "Vista-Style" does, "Office 2007" gives the menu bar a style sheet and "Office
        // 2003" none.
        QVERIFY(!tabs->documentMode());
        QVERIFY(!main->menuBar()->styleSheet().isEmpty());
        const QString toolbarBefore = child<QToolBar>(*main, "Coolbar1")->styleSheet();
        const QString statistikBefore = StatisticsTab::label(*main, 3)->text();

        auto dialog = settingsDialog(*main);
        einstellungen1& d = *dialog;
        const QStringList names{QStringLiteral("06:00"), QStringLiteral("09:00"), QStringLiteral("12:00"),
                                QStringLiteral("16:00"), QStringLiteral("20:00")};
        const QList<TextBox*> boxes{d.spalte_Morgens, d.spalte_Vormittags, d.spalte_Mittags, d.spalte_Nachmittags,
                                    d.spalte_Abends};
        for (int i = 0; i < 5; ++i)
            boxes[i]->setText(names[i]);
        d.Style_Tabs->setText(QStringLiteral("Vista-Style"));
        d.Style_Menue->setText(QStringLiteral("Office 2003"));
        d.Style_Leiste->setText(QStringLiteral("xp-style"));
        d.show();
        d.Command1->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(dialogs.messages.isEmpty());

        // Captions are fetched by column key and not by number, in the same order as names, so
        // each name is checked on its own column.
        const QStringList keys{QStringLiteral("messMorgens"), QStringLiteral("messVormittags"),
                               QStringLiteral("messMittags"), QStringLiteral("messNachmittags"),
                               QStringLiteral("messAbends")};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(child<Grid>(*main, "Grid1")->ColumnCaption(keys[i]), names[i]);
        QVERIFY(tabs->documentMode());
        QCOMPARE(main->menuBar()->styleSheet(), QString());
        // "xp-style" is no toolbar word.
        QCOMPARE(child<QToolBar>(*main, "Coolbar1")->styleSheet(), toolbarBefore);
        // The style word has no effect on the toolbar, yet it is stored exactly as typed; a text
        // that is not known is neither corrected nor refused.
        QCOMPARE(Zeile_lesen(Einstellungen::path(), Einstellungen::StyleLeiste), QStringLiteral("xp-style"));
        QCOMPARE(Zeile_lesen(Einstellungen::path(), Einstellungen::NameMorgens), QStringLiteral("06:00"));
        // The evaluation tab follows the settings at once.
        QVERIFY(statistikBefore != names[0]);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(StatisticsTab::label(*main, 3 + i)->text(), names[i]);
    }

    // What the settings window writes is what every view goes by at once, as its first page
    // says: the statistics tab's names, the diary's captions, limits and colours, and the day
    // dialog opened next, all from the one copy the data model read after the save.
    void viewsFollowTheSavedSettings()
    {
        // The program font is set for the whole application because the check for clipped texts
        // depends on it. The guard puts the old font back even when a failing QVERIFY leaves the
        // function early, so later tests are not affected.
        const QFont fontBefore = QApplication::font();
        applyProgramFont(*qApp);
        const auto restoreFont = qScopeGuard([&] { QApplication::setFont(fontBefore); });
        TestDialogs dialogs;
        QVERIFY(AppPaths::installDefaults());
        TestFiles::writeFile(Einstellungen::path(), settingsBytes(kSettings));
        // One day with 200 in the second field, 140 in the fourth and 60 in the sixth, the same
        // numbers as the grid columns. It must be in place before Form_Load() reads the diary.
        TestFiles::writeFile(AppPaths::dataFile(QStringLiteral("messungen.dat")),
                             "03.02.2025;200;;140;;60" + QByteArray(33, ';') + "\r\n");
        Form1 main;
        main.Form_Load();
        Grid* diary = child<Grid>(main, "Grid1");
        // The limits in kSettings are 180,5 and 70, so 200 is too high, 60 too low and 140 in
        // between. The colour numbers carry red in the lowest byte and blue in the third: 255 is
        // red and 255 * 65536 = 16711680 is blue.
        QCOMPARE(diary->model()->cellColor(1, 2), std::optional<quint32>(255u));      // 200: "rot"
        QVERIFY(diary->model()->cellColor(1, 4) != std::optional<quint32>(255u));     // 140: normal
        QCOMPARE(diary->model()->cellColor(1, 6), std::optional<quint32>(16711680u)); // 60: "blau"

        QString firstPage;
        QStringList cut;
        // The handler runs when the main window executes the dialog and plays the user's part, so
        // it must be registered before the menu action is triggered. Findings are stored in outer
        // variables and checked afterwards, since QVERIFY would return only from the lambda and
        // not from the test.
        dialogs.onExec(QStringLiteral("einstellungen1"), [&](QDialog* d) {
            auto* s = static_cast<einstellungen1*>(d);
            d->show();
            for (QLabel* l : s->Frames[0]->findChildren<QLabel*>())
                firstPage += l->text();
            cut = TextFit::clipped(d);
            TextFit::screenshot(d, QStringLiteral("einstellungen1"));
            s->spalte_Morgens->setText(QStringLiteral("Nüchtern"));
            s->wert_Hoechster->setText(QStringLiteral("130"));
            s->hoechste_Farbe->setText(QStringLiteral("magenta"));
            s->niedrigste_Farbe->setText(QStringLiteral("Blau")); // no colour word: black
            s->Command1->click();
            // Passes on what the click on OK produced, so the main window goes on as after a real
            // dialog.
            return d->result();
        });
        main.findChild<QAction*>(QStringLiteral("einstellungen_programm"))->trigger();
        QVERIFY(dialogs.execs.contains(QStringLiteral("einstellungen1")));
        QVERIFY(dialogs.messages.isEmpty());

        QVERIFY2(firstPage.contains(QStringLiteral("Tabellen mit dem Mausklick auf \"OK\" sofort übernommen")),
                 qPrintable(firstPage));
        QVERIFY2(!firstPage.contains(QStringLiteral("Neustart")), qPrintable(firstPage));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        QCOMPARE(StatisticsTab::label(main, 3)->text(), QStringLiteral("Nüchtern"));
        TextFit::screenshot(child<QWidget>(main, "tabStatistik"), QStringLiteral("statistik_nach_einstellungen"));
        QCOMPARE(diary->ColumnCaption(QStringLiteral("messMorgens")), QStringLiteral("Nüchtern"));
        // The new upper limit is 130, so 200 and now also 140 are too high and get magenta, 255 +
        // 16711680 = 16711935. The value 60 is still below 70, but "Blau" with a capital is no
        // known word and gives 0.
        QCOMPARE(diary->model()->cellColor(1, 2), std::optional<quint32>(16711935u));
        QCOMPARE(diary->model()->cellColor(1, 6), std::optional<quint32>(0u));
        QCOMPARE(diary->model()->cellColor(1, 4), std::optional<quint32>(16711935u)); // 140 over the new 130

        QStringList seen;
        // Looks into the day dialog while it is open and then leaves it as if cancelled. The
        // colours are applied by an explicit call before they are read.
        dialogs.onExec(QStringLiteral("messung1"), [&](QDialog* d) {
            auto* day = static_cast<messung1*>(d);
            seen << day->Label2_1->text();
            day->Werte_einfaerben();
            seen << QString::number(day->mess_Morgens->DisplayColor())
                 << QString::number(day->mess_Abends->DisplayColor());
            return int(QDialog::Rejected);
        });
        child<QPushButton>(main, "Command10")->click();
        // One list covers the caption and both colours, which have to agree with the diary's. If
        // the handler had never run, the list would be empty and the comparison would fail.
        QCOMPARE(seen, (QStringList{QStringLiteral("Nüchtern"), QString::number(16711935u), QStringLiteral("0")}));
    }

    // Faults 0 to 2 make a file impossible to write, faults 3 to 5 put in text that the line-based
    // files cannot hold. Fault 2 also checks that a settings file that did not exist before is not
    // left behind.
    void failedSaveKeepsFilesAndDialog_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("settings file is a folder") << 0;
        QTest::newRow("mail file is a folder") << 1;
        QTest::newRow("mail file is a folder, no settings before") << 2;
        QTest::newRow("line break in a mail field") << 3;
        QTest::newRow("character not in Windows-1252 in a mail field") << 4;
        QTest::newRow("line break in a settings field") << 5;
    }

    // A save takes effect in both files or in neither. Each fault breaks one side, and afterwards
    // the files, the main window and the open dialog must stand as they did before OK.
    void failedSaveKeepsFilesAndDialog()
    {
        QFETCH(int, fault);
        TestDialogs dialogs;
        std::unique_ptr<Form1> main = loadedMain(dialogs);
        QVERIFY(main);
        Mailkonto_speichern(MailAccount::defaultPath(), sampleAccount());
        const QString settings = Einstellungen::path();
        const QString mail = MailAccount::defaultPath();
        // A folder under the file's name makes opening it for writing fail. The swap has to wait
        // until loadedMain() and Mailkonto_speichern() are through, since both write the real
        // files.
        if (fault == 0) {
            QVERIFY(QFile::remove(settings));
            QVERIFY(QDir().mkdir(settings));
        } else if (fault == 1 || fault == 2) {
            QVERIFY(QFile::remove(mail));
            QVERIFY(QDir().mkdir(mail));
            if (fault == 2)
                QVERIFY(QFile::remove(settings));
        }
        const QByteArray settingsBefore = snapshot(settings);
        const QByteArray mailBefore = snapshot(mail);
        const QString captionBefore = child<Grid>(*main, "Grid1")->ColumnCaption(QStringLiteral("messMorgens"));
        const bool tabLookBefore = child<QTabWidget>(*main, "sevTabStrip1")->documentMode();

        auto dialog = settingsDialog(*main);
        einstellungen1& d = *dialog;
        // A mail file that cannot be read is named once while loading; the dialog opens all the same.
        QCOMPARE(dialogs.messages.size(), fault == 1 || fault == 2 ? 1 : 0);
        if (!dialogs.messages.isEmpty())
            QCOMPARE(dialogs.messages[0].icon, Dialogs::Information);
        // Emptied so that the single message expected after OK is surely the one from the save.
        dialogs.messages.clear();
        // These two values are valid and are changed for each fault. If the window took over
        // settings from a failed save, the caption and the look of the tabs would give it away.
        d.spalte_Morgens->setText(QStringLiteral("Neu"));
        d.Style_Tabs->setText(QStringLiteral("Vista-Style"));
        // A line break inside a field would push the following values down a line and so into
        // other fields. Setting the text from code also brings in the Ω, a kind of character that
        // typing drops in the user name field.
        if (fault == 3)
            child<TextBox>(d, "assiSMTP")->setText(QStringLiteral("smtp.example.de\r\nRCPT TO:<x@example.org>"));
        else if (fault == 4)
            child<TextBox>(d, "assiName")->setText(QStringLiteral("Ωmega"));
        else if (fault == 5)
            d.spalte_Abends->setText(QStringLiteral("Abends\nspät"));
        d.show();
        d.Command1->click();

        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].icon, Dialogs::Critical);
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("Fehler - Error"));
        // Text that cannot be stored is reported under number 5. For the folder faults the number
        // is left open.
        if (fault >= 3)
            QVERIFY(dialogs.messages[0].text.contains(QStringLiteral("Fehler-Nr.:\n5\n")));
        // The dialog stays open with what was typed, so the user can correct the entry and press
        // OK again.
        QVERIFY(d.isVisible());
        QVERIFY(d.result() != QDialog::Accepted);
        QCOMPARE(d.spalte_Morgens->Text(), QStringLiteral("Neu"));
        QCOMPARE(snapshot(settings), settingsBefore);
        QCOMPARE(snapshot(mail), mailBefore);
        QCOMPARE(child<Grid>(*main, "Grid1")->ColumnCaption(QStringLiteral("messMorgens")), captionBefore);
        QCOMPARE(child<QTabWidget>(*main, "sevTabStrip1")->documentMode(), tabLookBefore);
        // No temporary files are left behind.
        QCOMPARE(
            QDir(AppPaths::dataFolder()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("einstellungen")),
            fault == 0 || fault == 2 ? QStringList() : QStringList{QStringLiteral("einstellungen.dat")});
    }

    // Calls the saving function directly, with a mail path that must fail, and expects an AppError
    // as well as untouched settings.
    void pureSaveRestoresSettingsWhenMailFails()
    {
        // The same guarantee without a window: the settings are put back byte for byte.
        const QString settings = Einstellungen::path();
        // Two lines only, in the older layout. If the old state were rebuilt from parsed values
        // instead of the kept bytes, it would come out as 16 lines and the comparison would fail.
        const QByteArray old = "alt\r\n<Zeile 16>\r\n";
        TestFiles::writeFile(settings, old);
        // The folder in this path does not exist in the fresh data folder, so the mail file cannot
        // be created while the settings path is in order.
        const QString mail = AppPaths::dataFile(QStringLiteral("fehlt/mail.dat"));
        QVERIFY_THROWS_EXCEPTION(AppError, EinstellungenDialog::speichern(settings, kSettings, mail, sampleAccount()));
        QCOMPARE(snapshot(settings), old);
        QVERIFY(!QFileInfo::exists(mail));
    }
};

// The class carries Q_OBJECT inside a .cpp file, so the moc output has to be included below, after
// the full class definition; without it the meta-object that QtTest uses to find the slots would
// be missing.
GLYCORA_TEST(SettingsTest)
#include "SettingsTest.moc"
