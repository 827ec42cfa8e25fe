/*
 * Checks that the person and lab pages show what the data files hold and write it back in exactly
 * the same format. A test usually puts files into a temporary folder, lets loaded() build Form1
 * and read them, works controls found by object name, and compares the resulting bytes.
 * TestDialogs runs a prepared callback in place of a modal window and records messages, so files
 * and callbacks have to be ready before the load or click that needs them. The clock stands at a
 * fixed time, which makes the date of a new lab set predictable.
 */
#include "GuiFixtures.h"
#include "base/core/DataStore.h"
#include "gui/widgets/TableFile.h"
#include "TestFiles.h"
#include "TempDataFolder.h"
#include "TestMain.h"
#include "base/core/Person.h"
#include "base/util/AppPaths.h"
#include "base/util/Clock.h"
#include "base/util/TextFile.h"
#include "gui/core/Form1.h"
#include "gui/core/TableTabPage.h"
#include "gui/core/PersonPage.h"
#include "gui/entry/hausarzt.h"
#include "gui/entry/labor1.h"
#include "gui/entry/notfallperson.h"
#include "gui/entry/weitere_medis1.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/Grid.h"
#include "gui/widgets/TextBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

using TestFiles::readFile;
using TestFiles::writeFile;

namespace {

// The tab's controls, found by their names.
TextBox* box(const QWidget* page, const char* name)
{
    // Like the three helpers below, gives null when the page has no child of that name and type.
    // personTabHasItsControls uses this to show that there is no Image2_1.
    return page->findChild<TextBox*>(QLatin1String(name));
}
QCheckBox* begleit(const QWidget* page, int i)
{
    // i runs from 0 to 12, in the order of Person::begleiterkrankungen().
    return page->findChild<QCheckBox*>(QStringLiteral("Begleit_Check_%1").arg(i));
}
QPushButton* button(const QWidget* page, const char* name)
{
    return page->findChild<QPushButton*>(QLatin1String(name));
}
QToolButton* bild(const QWidget* page, int i)
{
    return page->findChild<QToolButton*>(QStringLiteral("Image2_%1").arg(i));
}

QByteArray golden(const QString& name)
{
    // Returns the raw bytes, with CRLF line ends and single-byte umlauts, so a comparison also
    // catches a change of encoding or line ends.
    return readFile(QStringLiteral(TESTS_DATA_DIR "/windows/daten/") + name);
}

// Two lab records of 15 fields each, separated by semicolons; the 13th is the HbA1c value and the
// 14th the note. \xfc is ü and \xdf is ß. The literal is broken after \xfc because the c of
// "chtern" is a hex digit and would be read as part of the escape.
const QByteArray kLab = "12.03.2014;Hausarztpraxis;82;178;130;85;72;210;55;130;150;0,9;6,8;n\xfc"
                        "chtern<ZEILENUMBRUCH>"
                        "Kontrolle;110\r\n"
                        "05.12.2013;Dr. Wei\xdf;83,5;178;;;;;;;;;7,1;;\r\n";

} // namespace

// The personal data tab and the lab tab's commands, through the main window.
class PersonLabTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    std::unique_ptr<TestDialogs> m_dialogs;
    // Numbers of the error windows seen since init, as texts and in the order they came.
    QStringList m_errors;

    QString data(const QString& name) const { return AppPaths::dataFile(name); }

    void captureErrors()
    {
        // One callback serves one opening, so four are queued, more than a test here expects. This
        // has to be called before loaded(), because the error windows come up during the load.
        for (int i = 0; i < 4; ++i)
            m_dialogs->onExec(QStringLiteral("Fehler"), [this](QDialog* d) {
                m_errors << d->findChild<QLabel*>(QStringLiteral("Fehlernummer"))->text();
                return int(QDialog::Accepted);
            });
    }

    // Reads the files that exist at this moment, so a test writes its own first. The window is
    // loaded but not shown.
    std::unique_ptr<Form1> loaded()
    {
        auto main = std::make_unique<Form1>();
        main->Form_Load();
        return main;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>(TempDataFolder::Defaults);
        QVERIFY2(m_dir->valid(), m_dir->why());
        m_dialogs = std::make_unique<TestDialogs>();
        m_errors.clear();
        // Makes today 17.12.2026, the date that newSetAndCurrentValues expects in a new lab set.
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 30, 5)));
    }

    void cleanup()
    {
        // setFixed is static, so the time set by init would outlast the test if it were not
        // replaced here by a null QDateTime.
        Clock::setFixed(QDateTime());
        m_dialogs.reset();
        m_dir.reset();
    }

    void personTabHasItsControls()
    {
        Form1 main;
        PersonPage* p = child<PersonPage>(main, "tabPersoenlich");
        // A text field of the record needs a box named exactly like the field. Flag fields are
        // skipped, since they show as the check boxes counted next.
        for (const LineFile::Field& f : Person::layout().fields)
            if (!f.flag)
                QVERIFY2(p->findChild<TextBox*>(f.name), qPrintable(f.name));
        QCOMPARE(p->findChildren<QCheckBox*>(QRegularExpression(QStringLiteral("^Begleit_Check_\\d+$"))).size(), 13);
        const auto& diseases = Person::begleiterkrankungen();
        for (int i = 0; i < 13; ++i) {
            QCOMPARE(begleit(p, i)->objectName(), QStringLiteral("Begleit_Check_%1").arg(i));
            QCOMPARE(begleit(p, i)->text(), diseases.at(i).caption);
            QCOMPARE(begleit(p, i)->toolTip(), diseases.at(i).toolTip);
        }
        QCOMPARE(begleit(p, 4)->toolTip(), QStringLiteral("periphere Arterielle Verschlusskrankheit (pAVK)"));
        QVERIFY(box(p, "perSeit")->isDateBox());
        QVERIFY(box(p, "perGeburtstag")->isDateBox());
        // Ten characters hold a full date such as 17.12.2026.
        QCOMPARE(box(p, "perGeburtstag")->maxLength(), 10);
        QCOMPARE(button(p, "Command1")->text(), QStringLiteral("Mein Hausarzt"));
        QCOMPARE(button(p, "Command2")->text(), QStringLiteral("Im Notfall informieren"));
        QCOMPARE(button(p, "Command3")->text(), QStringLiteral("Aktuelle Laborwerte"));
        QCOMPARE(button(p, "Command6")->text(), QStringLiteral("Weitere Medikamente"));
        QCOMPARE(button(p, "Command4")->text(), QStringLiteral("&Speichern"));
        QVERIFY(!bild(p, 1));
        for (int i : {0, 2, 3})
            QCOMPARE(bild(p, i)->toolTip(), QStringLiteral("Erklärung"));
        // Every caption of the tab reads whole.
        main.show();
        // Widths mean something only after the layout has run, so the tab is made current and the
        // pending events are processed before anything is measured.
        child<QTabWidget>(main, "sevTabStrip1")->setCurrentWidget(p);
        QApplication::processEvents();
        for (QCheckBox* c : p->findChildren<QCheckBox*>())
            QVERIFY2(c->width() >= c->sizeHint().width(), qPrintable(c->text()));
        // Labels are measured by the pixel width of their text, check boxes and buttons by their
        // size hint, which allows for the tick box or the frame.
        for (QLabel* l : p->findChildren<QLabel*>())
            QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()), qPrintable(l->text()));
        for (QPushButton* b : p->findChildren<QPushButton*>())
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
    }

    void loadSetsPickListsAndFillsTheTab()
    {
        writeFile(data(QStringLiteral("person.dat")), golden(QStringLiteral("person.dat")));
        captureErrors();
        auto main = loaded();
        PersonPage* p = child<PersonPage>(*main, "tabPersoenlich");
        QVERIFY(m_errors.isEmpty());
        for (const Person::Floskel& f : Person::floskeln()) {
            // Inside this loop box is the found text box and hides the helper function of that
            // name.
            auto* box = p->findChild<TextBox*>(f.box);
            QCOMPARE(box->FloskelTitel(), f.titel);
            QCOMPARE(box->FloskelDatei(), AppPaths::floskelFile(f.datei));
        }
        QCOMPARE(box(p, "perVorname")->Text(), QStringLiteral("Hans-Jörg"));
        QCOMPARE(box(p, "perArt")->Text(), QStringLiteral("Typ 2 (insulinpflichtig)"));
        QCOMPARE(box(p, "perSonstiges")->Text(), QStringLiteral("Schilddrüse; Heuschnupfen € 50"));
        // The loop goes over all 13 boxes, so the nine not listed here must be clear.
        const QList<int> ticked{0, 2, 6, 12};
        for (int i = 0; i < 13; ++i)
            QCOMPARE(begleit(p, i)->isChecked(), ticked.contains(i));

        // Saved unchanged, the Windows edition's file stays byte for byte.
        QFile::remove(data(QStringLiteral("person.dat")));
        // The file has just been removed, so the bytes compared below can come only from this
        // click.
        button(p, "Command4")->click();
        QCOMPARE(readFile(data(QStringLiteral("person.dat"))), golden(QStringLiteral("person.dat")));
    }

    void damagedPersonFiles_data()
    {
        QTest::addColumn<int>("lines"); // of the golden record, then extra
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QString>("sonstiges");
        // The record has 29 lines: 15 texts, 13 check lines and the free text at the end. With 28
        // lines only the free text is missing, which gives error 62 and an empty box.
        QTest::newRow("28 lines: 62, no free text") << 28 << QByteArray() << QStringList{"62"} << QString();
        // 29 further lines with an X follow the complete record; they must neither reach the tab
        // nor raise an error.
        QTest::newRow("record twice: the first") << 29 << QByteArray("X\r\n").repeated(29) << QStringList{}
                                                 << QStringLiteral("Schilddrüse; Heuschnupfen € 50");
        QTest::newRow("extra empty line: no failure")
            << 29 << QByteArray("\r\n") << QStringList{} << QStringLiteral("Schilddrüse; Heuschnupfen € 50");
    }

    void damagedPersonFiles()
    {
        QFETCH(int, lines);
        QFETCH(QByteArray, extra);
        QFETCH(QStringList, errors);
        QFETCH(QString, sonstiges);
        // split takes off the \n but leaves the \r, so adding \n again below gives back the CRLF
        // lines as they were.
        const QList<QByteArray> all = golden(QStringLiteral("person.dat")).split('\n');
        QByteArray file;
        for (int i = 0; i < lines; ++i)
            file += all.at(i) + '\n';
        writeFile(data(QStringLiteral("person.dat")), file + extra);
        captureErrors();
        auto main = loaded();
        QCOMPARE(m_errors, errors);
        // What stands before the damage is loaded in each of the cases; one text line and one
        // check line are looked at for this.
        QCOMPARE(box(child<PersonPage>(*main, "tabPersoenlich"), "perNachname")->Text(), QStringLiteral("Bäcker"));
        QVERIFY(begleit(child<PersonPage>(*main, "tabPersoenlich"), 6)->isChecked());
        QCOMPARE(box(child<PersonPage>(*main, "tabPersoenlich"), "perSonstiges")->Text(), sonstiges);
    }

    void checkLinesThatAreNoNumber()
    {
        QList<QByteArray> all = golden(QStringLiteral("person.dat")).split('\n');
        // The check lines follow the 15 text lines, so index 15 + n belongs to box n: 15, 16 and
        // 17 are boxes 0, 1 and 2. Box 2 is ticked in the golden record, so finding it clear shows
        // that "ja" was not taken for a tick.
        all[15] = "1\r";  // line 16 without blanks ticks
        all[16] = "\r";   // line 17 empty: failure 13, the box stays unticked
        all[17] = "ja\r"; // line 18: also no number, reported once
        writeFile(data(QStringLiteral("person.dat")), all.join('\n'));
        captureErrors();
        auto main = loaded();
        QCOMPARE(m_errors, QStringList{"13"});
        PersonPage* p = child<PersonPage>(*main, "tabPersoenlich");
        QVERIFY(begleit(p, 0)->isChecked());
        QVERIFY(!begleit(p, 1)->isChecked());
        QVERIFY(!begleit(p, 2)->isChecked());
        // The lines after the bad ones are still read.
        QVERIFY(begleit(p, 6)->isChecked());
        QCOMPARE(box(p, "perSonstiges")->Text(), QStringLiteral("Schilddrüse; Heuschnupfen € 50"));
    }

    void speichernWithEmptyBoxes()
    {
        auto main = loaded();
        // Loading without a file must not create one, so what is read below was written by the
        // button.
        QVERIFY(!QFile::exists(data(QStringLiteral("person.dat"))));
        button(child<PersonPage>(*main, "tabPersoenlich"), "Command4")->click();
        // An empty record still has its full 29 lines: 15 empty texts, 13 times a 0 between
        // blanks, and the empty free text.
        QCOMPARE(readFile(data(QStringLiteral("person.dat"))),
                 QByteArray("\r\n").repeated(15) + QByteArray(" 0 \r\n").repeated(13) + "\r\n");
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    void speichernRefusesUnstorableAndReportsFailedWrites()
    {
        writeFile(data(QStringLiteral("person.dat")), golden(QStringLiteral("person.dat")));
        auto main = loaded();
        PersonPage* p = child<PersonPage>(*main, "tabPersoenlich");
        // The ń has no code in the Western single-byte character sets in which ü is \xfc, so the
        // text cannot be stored. Saving must name the field by its caption, return false and leave
        // the old file as it was.
        box(p, "perWohnort")->setText(QStringLiteral("Gdańsk"));
        QVERIFY(!p->Person_speichern());
        QCOMPARE(m_dialogs->messages.last().title, QStringLiteral("Fehler!"));
        QVERIFY(m_dialogs->messages.last().text.contains(QStringLiteral("„Wohnort“")));
        QCOMPARE(readFile(data(QStringLiteral("person.dat"))), golden(QStringLiteral("person.dat")));

        box(p, "perWohnort")->setText(QStringLiteral("Danzig"));
        // Without its folder the file cannot be written. This failure has another title than the
        // refusal above, and the typed text stays in the box, so the user loses nothing.
        QVERIFY(QDir(AppPaths::dataFolder()).removeRecursively());
        QVERIFY(!p->Person_speichern());
        QCOMPARE(m_dialogs->messages.last().title, QStringLiteral("Fehler - Error"));
        QCOMPARE(box(p, "perWohnort")->Text(), QStringLiteral("Danzig"));
    }

    void explanationIcons_data()
    {
        QTest::addColumn<int>("image");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("lines");
        QTest::newRow("0 Nephropathie") << 0 << "Hierbei handelt es sich um eine diabetesbedingte Nierenschädigung."
                                        << 3;
        QTest::newRow("2 Retinopathie") << 2 << "Hierbei handelt es sich um eine Schädigung der Netzhaut des Auges."
                                        << 3;
        // The number counts the lines made by the breaks in the message, blank ones included. The
        // blank at the end of the first line is part of the comparison.
        QTest::newRow("3 Neuropathie") << 3 << "Hierbei handelt es sich um Nervenschäden. Man unterscheidet " << 15;
    }

    void explanationIcons()
    {
        QFETCH(int, image);
        QFETCH(QString, first);
        QFETCH(int, lines);
        // Form_Load is left out, because the explanations come up without any data file.
        Form1 main;
        bild(child<PersonPage>(main, "tabPersoenlich"), image)->click();
        QCOMPARE(m_dialogs->messages.size(), 1);
        const TestDialogs::Message& m = m_dialogs->messages.at(0);
        QCOMPARE(m.title, QStringLiteral("Begriffserklärung"));
        QCOMPARE(m.icon, Dialogs::Information);
        const QStringList text = m.text.split(QLatin1Char('\n'));
        QCOMPARE(text.size(), lines);
        QCOMPARE(text.first(), first);
        // Only the long text has rows of = signs, 16 and 15 long, in its 5th and 12th line. The
        // indexes used here count from 0.
        if (image == 3) {
            QCOMPARE(text.at(4), QString(16, QLatin1Char('=')));
            QCOMPARE(text.at(11), QString(15, QLatin1Char('=')));
            QVERIFY(text.at(2).isEmpty() && text.at(8).isEmpty() && text.at(9).isEmpty());
        }
    }

    void buttonsOpenTheirWindows()
    {
        auto main = loaded();
        PersonPage* p = child<PersonPage>(*main, "tabPersoenlich");
        // No callback is set for these windows, so the double closes them at once; their names are
        // still recorded in the order of opening.
        button(p, "Command1")->click();
        button(p, "Command2")->click();
        button(p, "Command6")->click();
        QCOMPARE(m_dialogs->execs, (QStringList{"hausarzt", "notfallperson", "weitere_medis1"}));
        // Nothing on the tab changes when they close.
        QVERIFY(box(p, "perVorname")->Text().isEmpty());
    }

    void medicationListIsLoadedOnceForReaders()
    {
        writeFile(data(QStringLiteral("weitere_medis.dat")), "A;Tablette(n);1;;\r\n");
        auto main = loaded();
        constexpr auto medis = DataStore::Table::WeitereMedis;
        // The first call reads the file; later calls return the same table by reference until it
        // is dropped. Rows count from 1, so the only medication is in row 1.
        const GridModel& liste = TableFile::ensureLoaded(main->dataStore(), medis, main.get());
        QCOMPARE(liste.RowCount(), 1);
        QCOMPARE(liste.CellByKey(1, QStringLiteral("mehrMedikament")), QStringLiteral("A"));
        // Kept loaded: a changed file is not read again.
        writeFile(data(QStringLiteral("weitere_medis.dat")), "B;;;;\r\nC;;;;\r\n");
        QCOMPARE(&TableFile::ensureLoaded(main->dataStore(), medis, main.get()), &liste);
        QCOMPARE(liste.RowCount(), 1);
        // The person tab shows that same table; closing the window drops it, and the next use reads afresh.
        const GridModel* shown = nullptr;
        // The row count is taken inside the callback, since the table is dropped when the window
        // closes. After that, shown and liste are compared only as addresses. The start value -1
        // cannot be a row count and so shows whether the callback ran.
        int rowsShown = -1;
        m_dialogs->onExec(QStringLiteral("weitere_medis1"), [&](QDialog* d) {
            shown = static_cast<weitere_medis1*>(d)->Grid1->model();
            rowsShown = shown->RowCount();
            return int(QDialog::Rejected);
        });
        button(child<PersonPage>(*main, "tabPersoenlich"), "Command6")->click();
        QCOMPARE(shown, &liste);
        QCOMPARE(rowsShown, 1);
        // Two rows, B and C, also show that closing with Rejected did not write the old row A over
        // the changed file.
        QCOMPARE(TableFile::ensureLoaded(main->dataStore(), medis, main.get()).RowCount(), 2);
    }

    void labButtonsAndPages()
    {
        Form1 main;
        QWidget* lab = child(main, "tabLabor");
        QCOMPARE(child<QPushButton>(*lab, "Command13")->text(), QStringLiteral("Neue Laborwerte"));
        QVERIFY(child<QPushButton>(*lab, "Command13")->font().bold());
        QCOMPARE(child<QPushButton>(*lab, "Command11")->text(), QStringLiteral("Laborwerte bearbeiten"));
        QCOMPARE(child<QToolButton>(*lab, "Command12")->text(), QStringLiteral("Laborwerte löschen..."));
        QMenu* menu = child<QToolButton>(*lab, "Command12")->menu();
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("&Alle Laborwerte löschen..."));
        QCOMPARE(child<QPushButton>(*lab, "Command18")->text(), QStringLiteral("&Drucken"));
        // Searching from the whole window has to find the same button as searching from the lab
        // page, so the name leads to one place.
        QCOMPARE(child<QPushButton>(main, "Command18"), child<QPushButton>(*lab, "Command18"));
    }

    void newSetAndCurrentValues()
    {
        writeFile(data(QStringLiteral("laborwerte.dat")), kLab);
        writeFile(data(QStringLiteral("hausarzt.dat")), golden(QStringLiteral("hausarzt.dat")));
        auto main = loaded();
        QString date;
        bool addMode = false;
        m_dialogs->onExec(QStringLiteral("labor1"), [&](QDialog* d) {
            auto* dlg = static_cast<labor1*>(d);
            date = dlg->labor_Datum->Text();
            // isHidden tells whether the button itself was hidden. isVisible would also be false
            // for as long as the dialog around it is not on screen, and so could not tell the two
            // modes apart.
            addMode = !dlg->Command1->isHidden() && dlg->Command3->isHidden();
            dlg->Command4->click(); // the doctor's name taken over
            dlg->labor_HbA1c->setText(QStringLiteral("6,5"));
            dlg->Command1->click();
            return 0;
        });
        child<QPushButton>(*main, "Command13")->click();
        QCOMPARE(date, QStringLiteral("17.12.2026"));
        QVERIFY(addMode);
        // The new set goes in above the two old ones and becomes the current row. In the file it
        // is likewise the first line, with the old records unchanged behind it.
        QCOMPARE(child<Grid>(*main, "Grid2")->RowCount(), 3);
        QCOMPARE(child<Grid>(*main, "Grid2")->CurrentRow(), 1);
        // The line has the 15 fields of the format: date, doctor, ten empty ones, 6,5 in 13th
        // place and two more empty ones.
        QVERIFY(readFile(data(QStringLiteral("laborwerte.dat")))
                    .startsWith("17.12.2026;Herr Dr. med. J\xfcrgen Wei\xdf;;;;;;;;;;;6,5;;\r\n"));
        QVERIFY(readFile(data(QStringLiteral("laborwerte.dat"))).endsWith(kLab));

        // "Aktuelle Laborwerte" on tab 2: empty, no date, add mode, also row 1.
        m_dialogs->onExec(QStringLiteral("labor1"), [&](QDialog* d) {
            auto* dlg = static_cast<labor1*>(d);
            date = dlg->labor_Datum->Text();
            addMode = !dlg->Command1->isHidden();
            dlg->labor_Puls->setText(QStringLiteral("70"));
            dlg->Command1->click();
            return 0;
        });
        button(child<PersonPage>(*main, "tabPersoenlich"), "Command3")->click();
        // date still held 17.12.2026 from the first callback, so the empty text also proves that
        // the second one ran.
        QCOMPARE(date, QString());
        QVERIFY(addMode);
        QCOMPARE(child<Grid>(*main, "Grid2")->RowCount(), 4);
        QCOMPARE(child<Grid>(*main, "Grid2")->CellByKey(1, QStringLiteral("labPuls")), QStringLiteral("70"));
        QCOMPARE(TextFile::splitLines(TextFile::readText(data(QStringLiteral("laborwerte.dat")))).size(), 4);
    }

    void editSetByButtonAndByOpeningARow()
    {
        writeFile(data(QStringLiteral("laborwerte.dat")), kLab);
        auto main = loaded();
        child<Grid>(*main, "Grid2")->setCurrentRow(1);
        QString note;
        bool editMode = false;
        m_dialogs->onExec(QStringLiteral("labor1"), [&](QDialog* d) {
            auto* dlg = static_cast<labor1*>(d);
            note = dlg->labor_Sonstiges->Text();
            // The reverse of add mode: Command3 is offered and Command1 is not.
            editMode = !dlg->Command3->isHidden() && dlg->Command1->isHidden();
            dlg->labor_Sonstiges->setText(QStringLiteral("eins\nzwei"));
            dlg->Command3->click();
            return 0;
        });
        child<QPushButton>(*main, "Command11")->click();
        // In the file the break inside a note is written as <ZEILENUMBRUCH>, because a real one
        // would end the record. The box shows a real line break, and saving turns it back, as
        // "eins\nzwei" shows below.
        QCOMPARE(note, QStringLiteral("nüchtern\nKontrolle"));
        QVERIFY(editMode);
        QCOMPARE(child<Grid>(*main, "Grid2")->RowCount(), 2);
        QVERIFY(readFile(data(QStringLiteral("laborwerte.dat"))).contains(";6,8;eins<ZEILENUMBRUCH>zwei;110\r\n"));

        // Opening row 2 edits it the same way; the second opening shows the edited values.
        child<Grid>(*main, "Grid2")->setCurrentRow(2);
        QStringList seen;
        // Two callbacks for the two openings below. Each notes the name it finds before it enters
        // the new one, so the second sees what the first saved.
        for (int i = 0; i < 2; ++i)
            m_dialogs->onExec(QStringLiteral("labor1"), [&](QDialog* d) {
                auto* dlg = static_cast<labor1*>(d);
                seen << dlg->labor_Arzt->Text();
                dlg->labor_Arzt->setText(QStringLiteral("Praxis Weiß"));
                dlg->Command3->click();
                return 0;
            });
        // Sends the grid's own signal for row 2, so the test needs neither a visible grid nor a
        // mouse click.
        emit child<Grid>(*main, "Grid2")->RowOpened(2, 1);
        emit child<Grid>(*main, "Grid2")->RowOpened(2, 1);
        QCOMPARE(seen, (QStringList{QStringLiteral("Dr. Weiß"), QStringLiteral("Praxis Weiß")}));
        QCOMPARE(child<Grid>(*main, "Grid2")->CellByKey(2, QStringLiteral("labArzt")), QStringLiteral("Praxis Weiß"));
    }

    void editWithoutRowsOpensNothing()
    {
        // An empty file gives a grid without rows, so there is no current set that the edit button
        // could open.
        writeFile(data(QStringLiteral("laborwerte.dat")), QByteArray());
        auto main = loaded();
        child<QPushButton>(*main, "Command11")->click();
        QVERIFY(!m_dialogs->execs.contains(QStringLiteral("labor1")));
    }

    void leavingTheDialogStillRewritesTheFile()
    {
        // LF-only lines show that the file was written again, unchanged in content.
        writeFile(data(QStringLiteral("laborwerte.dat")), QByteArray(kLab).replace("\r\n", "\n"));
        auto main = loaded();
        child<QPushButton>(*main, "Command13")->click(); // no handler: the dialog is closed at once
        QCOMPARE(readFile(data(QStringLiteral("laborwerte.dat"))), kLab);
        QCOMPARE(child<Grid>(*main, "Grid2")->RowCount(), 2);
    }

    void deleteOneAndDeleteAll()
    {
        writeFile(data(QStringLiteral("laborwerte.dat")), kLab);
        auto main = loaded();
        child<Grid>(*main, "Grid2")->setCurrentRow(1);
        // A click on the button itself deletes the current row at once; the entry in its menu
        // deletes the whole list and asks first.
        child<QToolButton>(*main, "Command12")->click();
        QCOMPARE(child<Grid>(*main, "Grid2")->RowCount(), 1);
        QVERIFY(m_dialogs->messages.isEmpty()); // no question first
        // The first \n ends the first record, because the break in its note is only the marker.
        // Cutting behind it leaves the record of 05.12.2013.
        QCOMPARE(readFile(data(QStringLiteral("laborwerte.dat"))), kLab.mid(kLab.indexOf('\n') + 1));

        QAction* all = child<QToolButton>(*main, "Command12")->menu()->actions().first();
        m_dialogs->queueAnswer(Dialogs::No);
        // Sends the signal that QMenu gives when an entry is chosen, so the menu need not be
        // opened. After No, both grid and file must be as before.
        emit child<QToolButton>(*main, "Command12")->menu()->triggered(all);
        QCOMPARE(child<Grid>(*main, "Grid2")->RowCount(), 1);
        const TestDialogs::Message& m = m_dialogs->messages.last();
        QCOMPARE(m.title, QStringLiteral("Achtung - Please note !!!"));
        QCOMPARE(m.icon, Dialogs::Warning);
        QCOMPARE(m.buttons, int(Dialogs::Yes | Dialogs::No));
        QCOMPARE(m.text, QStringLiteral("Wenn Sie jetzt auf \"JA\" klicken, wird die gesamte Liste mit\n"
                                        "den Laborwerten unwiderruflich gelöscht."));
        QCOMPARE(readFile(data(QStringLiteral("laborwerte.dat"))), kLab.mid(kLab.indexOf('\n') + 1));

        emit child<TableTabPage>(*main, "tabLabor")
            ->menuTriggered(QStringLiteral("anderes")); // another key does nothing
        QCOMPARE(m_dialogs->messages.size(), 1);

        m_dialogs->queueAnswer(Dialogs::Yes);
        emit child<QToolButton>(*main, "Command12")->menu()->triggered(all);
        QCOMPARE(child<Grid>(*main, "Grid2")->RowCount(), 0);
        QCOMPARE(readFile(data(QStringLiteral("laborwerte.dat"))), QByteArray());
    }

    // A data folder of the Windows edition loads and, saved unchanged through every window
    // that owns one of its files, stays byte for byte.
    void windowsDataFolderRoundTrip()
    {
        const QStringList names{"hausarzt.dat", "notfallperson.dat", "person.dat", "weitere_medis.dat",
                                "laborwerte.dat"};
        for (const QString& n : names)
            writeFile(data(n), golden(n));
        captureErrors();
        auto main = loaded();
        QVERIFY(m_errors.isEmpty());
        QCOMPARE(child<Grid>(*main, "Grid2")->RowCount(), 2);
        for (const QString& n : names)
            QFile::remove(data(n));

        // The files have just been removed, so each one compared at the end has to be written
        // again by one of the steps below.
        button(child<PersonPage>(*main, "tabPersoenlich"), "Command4")->click();
        for (const char* dialog : {"hausarzt", "notfallperson"})
            m_dialogs->onExec(QLatin1String(dialog), [](QDialog* d) {
                d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
                return 0;
            });
        // The dialogs show the records as the start read them, whatever the files hold now.
        button(child<PersonPage>(*main, "tabPersoenlich"), "Command1")->click();
        button(child<PersonPage>(*main, "tabPersoenlich"), "Command2")->click();
        // The medication list is read when its window opens, so its file has to be put back first.
        // It is put back with bare \n line ends: only if closing the window writes it again does
        // it match the CRLF of the golden file.
        writeFile(data(QStringLiteral("weitere_medis.dat")),
                  golden(QStringLiteral("weitere_medis.dat")).replace("\r\n", "\n"));
        m_dialogs->onExec(QStringLiteral("weitere_medis1"), [](QDialog* d) {
            static_cast<weitere_medis1*>(d)->Coolbar1_ButtonClick(QStringLiteral("schlie_bar"));
            return 0;
        });
        button(child<PersonPage>(*main, "tabPersoenlich"), "Command6")->click();
        // Leaves the dialog by Command2 without adding a set; the lab file is written again from
        // the rows in the grid all the same.
        m_dialogs->onExec(QStringLiteral("labor1"), [](QDialog* d) {
            d->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
            return 0;
        });
        child<QPushButton>(*main, "Command13")->click();

        // QVERIFY2 is used so that a failure names the file that differs.
        for (const QString& n : names)
            QVERIFY2(readFile(data(n)) == golden(n), qPrintable(n));
    }
};

// As the class has Q_OBJECT and is defined in a .cpp file, its moc output is included after it.
GLYCORA_TEST(PersonLabTest)
#include "PersonLabTest.moc"
