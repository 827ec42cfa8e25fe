/*
 * Opens the body-mass index window on a temporary data folder, types or sets a height, presses the
 * button and compares the labels, the reported messages and the bytes of the height file. The
 * weight does not come from the window: it asks a callback that returns m_gewicht, so a test
 * changes the weight by assigning that member. The button writes the height file first and
 * calculates afterwards, which is why a failed calculation still leaves the new height on disk. A
 * kept height is calculated while the window is being constructed, so its errors appear before the
 * window does.
 */
#include "Fixtures.h"
#include "GuiFixtures.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "base/core/Groesse.h"
#include "base/core/RecordSet.h"
#include "base/entry/Bmi.h"
#include "base/util/AppPaths.h"
#include "gui/entry/bmi1.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/Draw.h"
#include "gui/widgets/TextBox.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using TestFiles::readFile;
using TestFiles::writeFile;

namespace {
// Stands for the untouched class text of a normal weight; failuresKeepTheResults uses it to see
// that an error leaves the label alone.
const QString kNormal = QStringLiteral(
    "Sie sind normalgewichtig!\n\nWählen Sie unten bitte Ihre Altergruppe aus um das Ergebnis zu verfestigen.");
}

// The body-mass index window, driven through its controls by name.
class Bmi1Test : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    // Records message boxes and dialogs, so an error shown during a test ends up in a list that
    // can be checked.
    std::unique_ptr<TestDialogs> m_dialogs;
    QString m_gewicht; // the weight list's chosen weight
    // Belongs to the test object and so outlives the windows, which are given it at construction
    // and are local to the test functions.
    RecordSet m_records;

    QString file() const { return Groesse::path(); }

    // The lambda reads m_gewicht anew at each call, so a new weight also reaches a window that is
    // already open.
    std::unique_ptr<bmi1> open()
    {
        auto w = std::make_unique<bmi1>(m_records, [this] { return m_gewicht; });
        w->show();
        return w;
    }

    // Replaces the whole text without key presses; heightTypedWithADot goes through the keyboard
    // because the conversion happens on typing.
    static void berechnen(bmi1& w, const QString& groesse)
    {
        w.bmi_groesse->setText(groesse);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>();
        QVERIFY2(m_dir->valid(), m_dir->why());
        m_dialogs = std::make_unique<TestDialogs>();
        // The weight for the tests that do not set their own; assigned anew since some of them
        // change it.
        m_gewicht = QStringLiteral("72,5");
    }
    void cleanup()
    {
        m_dialogs.reset();
        m_dir.reset();
    }

    void looksAsDesigned()
    {
        auto w = open();
        QCOMPARE(w->objectName(), QStringLiteral("bmi1"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Body-Mass-Index"));
        QCOMPARE(w->Label1->text(), QStringLiteral("Geben Sie Ihre Körpergröße in cm ein:"));
        QVERIFY(w->Label1->font().bold());
        // The control must also be found under its object name, not just through the member.
        QCOMPARE(w->findChild<TextBox*>(QStringLiteral("bmi_groesse")), w->bmi_groesse);
        QCOMPARE(w->bmi_groesse->Text(), QString());
        QCOMPARE(w->xpCheck1->text(), QStringLiteral("Größe speichern"));
        QVERIFY(!w->xpCheck1->isChecked());
        QCOMPARE(w->Command1->text(), QStringLiteral("&Berechnen"));
        QCOMPARE(w->findChild<SectionBar*>(QStringLiteral("roLabel4"))->text(), QStringLiteral("Ihr BMI-Wert lautet:"));
        QCOMPARE(w->Label4->text(), QStringLiteral("n/v"));
        QCOMPARE(w->Label6->text(), QStringLiteral("n/v"));
        QVERIFY(!w->banner());
        QVERIFY(!w->footer());
        // No height file exists yet, and that must open quietly with no error.
        QVERIFY(m_dialogs->messages.isEmpty());
        QVERIFY(m_dialogs->execs.isEmpty());
    }

    // 175 cm and 72,5 kg; the height not kept: an empty first line and " 0".
    void workedExample()
    {
        {
            auto w = open();
            berechnen(*w, QStringLiteral("175"));
            // 72,5 / 1,75² = 72,5 / 3,0625 = 23,673, shown with two decimals.
            QCOMPARE(w->Label4->text(), QStringLiteral("23,67"));
            QCOMPARE(w->Label6->text(), kNormal);
            QCOMPARE(readFile(file()), QByteArray("\r\n 0\r\n"));
        }
        // The first window is destroyed at the end of its block, so this one starts from the file.
        // Its empty first line gives no height, and nothing is calculated.
        auto again = open();
        QCOMPARE(again->bmi_groesse->Text(), QString());
        QVERIFY(!again->xpCheck1->isChecked());
        QCOMPARE(again->Label4->text(), QStringLiteral("n/v"));
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    // Kept, the height comes back and the index is computed at opening from the weight now chosen.
    void keptHeightComputesAtOnce()
    {
        {
            auto w = open();
            w->xpCheck1->click();
            // The spy starts after the tick, so it counts only the saving done by the button.
            QSignalSpy saved(&m_records, &RecordSet::saved);
            berechnen(*w, QStringLiteral("175"));
            QCOMPARE(readFile(file()), QByteArray("175\r\n 1 \r\n"));
            // Written through the data model, which holds what the file holds.
            QCOMPARE(saved.size(), 1);
            QCOMPARE(m_records.values(RecordSet::Groesse), (QStringList{QStringLiteral("175"), QStringLiteral(" 1 ")}));
        }
        m_gewicht = QStringLiteral("90");
        auto again = open();
        QCOMPARE(again->bmi_groesse->Text(), QStringLiteral("175"));
        QVERIFY(again->xpCheck1->isChecked());
        // 90 / 3,0625 = 29,387. The weight was changed between the two windows, so an index left
        // over from the first would read 23,67.
        QCOMPARE(again->Label4->text(), QStringLiteral("29,39"));
        QVERIFY(
            again->Label6->text().startsWith(QStringLiteral("Sie haben leichtes Übergewicht (Präadipositas).\n\n")));
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    // The height the Windows edition kept: the window shows it ticked, computes at once, and the
    // file it writes again is the same byte for byte.
    void windowsFileKeptUnchanged()
    {
        const QByteArray bytes = readFile(QStringLiteral(TESTS_DATA_DIR "/windows/daten/groesse.dat"));
        // Stops the test here if the sample file could not be read; an empty file would otherwise
        // be copied and tested.
        QVERIFY(!bytes.isEmpty());
        writeFile(file(), bytes);
        auto w = open();
        QCOMPARE(w->bmi_groesse->Text(), QStringLiteral("178,5"));
        QVERIFY(w->xpCheck1->isChecked());
        // 72,5 / 1,785² = 72,5 / 3,186 = 22,754.
        QCOMPARE(w->Label4->text(), QStringLiteral("22,75"));
        QCOMPARE(readFile(file()), bytes);
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    // The height typed the English way is read whole: "162.5" is 162,5 cm.
    void heightTypedWithADot()
    {
        m_gewicht = QStringLiteral("58");
        auto w = open();
        w->bmi_groesse->lineEdit()->setFocus();
        // Real key presses are needed here: the dot turns into a comma in the field itself, as the
        // next check shows. The index is then 58 / 1,625² = 21,96.
        typeText(w->bmi_groesse->lineEdit(), QStringLiteral("162.5"));
        QCOMPARE(w->bmi_groesse->Text(), QStringLiteral("162,5"));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(w->Label4->text(), QStringLiteral("21,96"));
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    // Each failure is reported in the error box; the file is written first, the results stay.
    void failuresKeepTheResults_data()
    {
        QTest::addColumn<QString>("groesse");
        QTest::addColumn<QString>("gewicht");
        QTest::addColumn<int>("number");
        QTest::newRow("no row chosen") << "175"
                                       << "n/v" << 13;
        QTest::newRow("weight in words") << "175"
                                         << "ca. 80" << 13;
        QTest::newRow("empty height") << ""
                                      << "72,5" << 13;
        QTest::newRow("height in words") << "groß"
                                         << "72,5" << 13;
        // The index divides by the height squared, so 0 is a number that can be read but not used.
        // It therefore reports 11, where the texts that are no numbers report 13.
        QTest::newRow("height 0") << "0"
                                  << "72,5" << 11;
    }
    void failuresKeepTheResults()
    {
        QFETCH(QString, groesse);
        QFETCH(QString, gewicht);
        QFETCH(int, number);
        auto w = open();
        w->xpCheck1->click();
        // A good calculation comes first, so there are results that the failing one could disturb.
        // It must not add a message, since exactly one is expected below.
        berechnen(*w, QStringLiteral("175"));
        QCOMPARE(w->Label4->text(), QStringLiteral("23,67"));
        m_gewicht = gewicht;
        berechnen(*w, groesse);
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_dialogs->messages.at(0).title, QStringLiteral("Fehler - Error"));
        QCOMPARE(m_dialogs->messages.at(0).icon, Dialogs::Critical);
        // The number stands on a line of its own in the message; with the line breaks included, 13
        // cannot match inside a longer number.
        QVERIFY(m_dialogs->messages.at(0).text.contains(QStringLiteral("\n%1\n").arg(number)));
        QCOMPARE(w->Label4->text(), QStringLiteral("23,67"));
        QCOMPARE(w->Label6->text(), kNormal);
        // The file already holds the rejected height, for example "groß" followed by " 1 ",
        // although the labels still show the index for 175.
        QCOMPARE(readFile(file()), Fixtures::crlf({groesse, QStringLiteral(" 1 ")}));
    }

    void weightZeroLeavesTheClass()
    {
        m_gewicht = QStringLiteral("0");
        auto w = open();
        berechnen(*w, QStringLiteral("175"));
        // 0 / 3,0625 is a valid result and no error, but no class text belongs to it, so the lower
        // label keeps "n/v".
        QCOMPARE(w->Label4->text(), QStringLiteral("0,00"));
        QCOMPARE(w->Label6->text(), QStringLiteral("n/v"));
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    void heightFileThatCannotBeWritten()
    {
        auto w = open();
        // The folder is removed after the window has opened, so that the failure comes from
        // writing and not from reading.
        QVERIFY(QDir(AppPaths::dataFolder()).removeRecursively());
        berechnen(*w, QStringLiteral("175"));
        QCOMPARE(m_dialogs->messages.size(), 1);
        QVERIFY(m_dialogs->messages.at(0).text.contains(QStringLiteral("\n76\n")));
        // The height and weight are good, yet no index appears: the failed write ends the step
        // before the calculation.
        QCOMPARE(w->Label4->text(), QStringLiteral("n/v"));
    }

    // Kept with a weight that gives no index: the box shows before the window, which opens with "n/v".
    void keptHeightWithoutAWeight()
    {
        writeFile(file(), "175\r\n 1 \r\n");
        m_gewicht = QStringLiteral("n/v");
        // Built directly instead of through open(), which would show the window at once and hide
        // whether the message came first.
        bmi1 w(m_records, [this] { return m_gewicht; });
        QCOMPARE(m_dialogs->messages.size(), 1);
        QVERIFY(m_dialogs->messages.at(0).text.contains(QStringLiteral("\n13\n")));
        QVERIFY(!w.isVisible());
        QCOMPARE(w.Label4->text(), QStringLiteral("n/v"));
        QCOMPARE(w.Label6->text(), QStringLiteral("n/v"));
    }

    void damagedHeightFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("groesse");
        QTest::addColumn<bool>("behalten");
        // In these rows the height of the first record is still shown, but the box stays unticked
        // and no index is calculated. The number column is the reported error, empty for none.
        QTest::newRow("ends inside the record") << QByteArray("175\r\n") << "62"
                                                << "175" << false;
        QTest::newRow("flag line no number") << QByteArray("175\r\nja\r\n") << "13"
                                             << "175" << false;
        // Only the first record counts: the 180 with its " 1 " after it is ignored without an
        // error.
        QTest::newRow("record twice") << QByteArray("175\r\n 0\r\n180\r\n 1 \r\n") << ""
                                      << "175" << false;
    }
    void damagedHeightFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, number);
        QFETCH(QString, groesse);
        QFETCH(bool, behalten);
        writeFile(file(), bytes);
        // Must exist before open(), since the errors are raised while the window reads its file.
        ErrorWindowCapture errors(*m_dialogs);
        auto w = open();
        QCOMPARE(errors.numbers, number.isEmpty() ? QStringList() : QStringList{number});
        QCOMPARE(w->bmi_groesse->Text(), groesse);
        QCOMPARE(w->xpCheck1->isChecked(), behalten);
        QCOMPARE(w->Label4->text(), QStringLiteral("n/v"));
    }

    void escapeCloses()
    {
        auto w = open();
        w->bmi_groesse->setText(QStringLiteral("175"));
        // The key goes to the text field, so the window has to react even while the field has the
        // input.
        QTest::keyClick(w->bmi_groesse->lineEdit(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        // Neither opening the window nor filling in a height creates the file; here the button was
        // not pressed.
        QVERIFY(!QFile::exists(file()));
    }
};

GLYCORA_TEST(Bmi1Test)
#include "Bmi1Test.moc"
