/*
 * Drives the calorie, carbohydrate unit and blood sugar calculators through their real widgets and
 * compares what the boxes and labels then show. Input goes in by key, paste, mouse click or a
 * direct setText, and the expected texts are in German notation, with a decimal comma and a dot
 * for thousands. The calorie and unit windows recalculate while the user types, whereas the
 * converter waits for a button. Where a test serves several windows or boxes, its data rows name
 * them by object name and the test looks them up with findChild. Windows are built afresh in the
 * test that uses them, so no result carries over.
 */
#include "TestMain.h"
#include "gui/entry/UnitCalculatorWindow.h"
#include "gui/entry/kalorien1.h"
#include "gui/entry/rechner1.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/Draw.h"
#include "gui/widgets/TextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

// Types into a box key by key, as the user does.
void tippen(TextBox* box, const QString& keys)
{
    // The focus comes first so that the box handles the keys as in real use, and selecting
    // everything makes the first key replace the old text instead of adding to it.
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    // keyClicks with an empty string sends no key at all, so clearing the box takes a real Delete
    // on the selection.
    if (keys.isEmpty())
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    else
        QTest::keyClicks(box->lineEdit(), keys);
}

// Builds the unit calculator a data row asks for. The caller gets the common base class, whose
// members are enough for the tests of both variants.
std::unique_ptr<UnitCalculatorWindow> einheitenFenster(const QString& which)
{
    // Only "BE" is compared; any other text, a misspelt one too, yields the KE window.
    if (which == QLatin1String("BE"))
        return std::make_unique<be_rechner>();
    return std::make_unique<ke_berechnen>();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the table for
// the slot of the same name without that ending. The column names and types there must match the
// QFETCH lines exactly, and each row must supply its values in column order, otherwise the test
// aborts at run time.
class CalculatorsTest : public QObject {
    Q_OBJECT
private slots:
    // Walks one window through a series of inputs. The order matters, because later checks rely on
    // the result left behind by earlier steps.
    void kalorienFromOpeningOn()
    {
        kalorien1 w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Kalorienbedarf"));
        QVERIFY(w.Opt_weiblich->isChecked());
        QVERIFY(!w.Opt_maennlich->isChecked());
        QCOMPARE(w.sevGewicht->Text(), QStringLiteral("0"));
        QCOMPARE(w.Label3->text(), QStringLiteral(" kcal"));

        tippen(w.sevGewicht, QStringLiteral("70"));
        // Weight times 24 times the factor: 70 * 24 * 0.9 = 1512 with the option for women, which
        // is set at opening.
        QCOMPARE(w.Label3->text(), QStringLiteral("1.512 kcal"));
        // The click alone must recalculate, as nothing is typed afterwards: 70 * 24 * 1.0 = 1680.
        QTest::mouseClick(w.Opt_maennlich, Qt::LeftButton);
        QCOMPARE(w.faktor(), 1.0);
        QCOMPARE(w.Label3->text(), QStringLiteral("1.680 kcal"));

        // No number: the last result stays; the option then changes only the factor.
        tippen(w.sevGewicht, QStringLiteral("x7"));
        QCOMPARE(w.Label3->text(), QStringLiteral("1.680 kcal"));
        tippen(w.sevGewicht, QString());
        QCOMPARE(w.Label3->text(), QStringLiteral("1.680 kcal"));
        // With an empty box the factor goes back to 0.9, but the label must not return to 1.512,
        // the value for the earlier 70.
        QTest::mouseClick(w.Opt_weiblich, Qt::LeftButton);
        QCOMPARE(w.faktor(), 0.9);
        QCOMPARE(w.Label3->text(), QStringLiteral("1.680 kcal"));

        // Decimals type through: "55," is no different from 55 and the box keeps its comma.
        tippen(w.sevGewicht, QStringLiteral("55,5"));
        QCOMPARE(w.sevGewicht->Text(), QStringLiteral("55,5"));
        // 55.5 * 24 * 0.9 = 1198.8, shown rounded as 1.199. Had the part after the comma been
        // lost, 55 would give 1.188.
        QCOMPARE(w.Label3->text(), QStringLiteral("1.199 kcal"));
    }

    void unitsAtOpening_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("result");
        QTest::newRow("BE") << "BE"
                            << "Broteinheiten ermitteln"
                            << "Broteinheiten (BE) ermitteln"
                            << "0,0 BE";
        QTest::newRow("KE") << "KE"
                            << "Kohlenhydrateinheit berechnen"
                            << "Kohlenhydrateinheiten (KE / KHE) ermitteln"
                            << "0,0 KE/KHE";
    }
    void unitsAtOpening()
    {
        QFETCH(QString, which);
        QFETCH(QString, title);
        QFETCH(QString, heading);
        QFETCH(QString, result);
        // The window is not shown in this test, so title, heading and the zero values must all be
        // in place once the constructor has run.
        auto w = einheitenFenster(which);
        QCOMPARE(w->windowTitle(), title);
        QCOMPARE(w->roLabel1->text(), heading);
        QCOMPARE(w->sevKCAL->Text(), QStringLiteral("0"));
        QCOMPARE(w->sevKalorien->Text(), QStringLiteral("0"));
        QCOMPARE(w->Label3->text(), result);
    }

    // The linked boxes: what the user types stays as typed, the other box and the result follow.
    void linkedBoxes_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("box");       // "g" or "kcal": the box typed in
        QTest::addColumn<QStringList>("typed"); // one entry per typing, in order
        QTest::addColumn<QString>("grams");
        QTest::addColumn<QString>("kcal");
        QTest::addColumn<QString>("result");
        // One gram counts as 4 kcal, and one BE is 12 g: 100 / 4 = 25 g, and 25 / 12 = 2.08 is
        // shown as 2,1.
        QTest::newRow("BE 100 kcal") << "BE"
                                     << "kcal" << QStringList{"100"} << "25"
                                     << "100"
                                     << "2,1 BE";
        QTest::newRow("BE 24 g") << "BE"
                                 << "g" << QStringList{"24"} << "24"
                                 << "96"
                                 << "2,0 BE";
        // One KE is 10 g, so the same 25 g give 2,5 here.
        QTest::newRow("KE 100 kcal") << "KE"
                                     << "kcal" << QStringList{"100"} << "25"
                                     << "100"
                                     << "2,5 KE/KHE";
        QTest::newRow("KE 12 g") << "KE"
                                 << "g" << QStringList{"12"} << "12"
                                 << "48"
                                 << "1,2 KE/KHE";
        QTest::newRow("BE decimal grams") << "BE"
                                          << "g" << QStringList{"2,5"} << "2,5"
                                          << "10"
                                          << "0,2 BE";
        // The linked box gets the unrounded value, 10.5 / 4 = 2.625, while the result is cut to
        // one decimal: 0.2625 becomes 0,3.
        QTest::newRow("KE decimal kcal") << "KE"
                                         << "kcal" << QStringList{"10,5"} << "2,625"
                                         << "10,5"
                                         << "0,3 KE/KHE";
        // The typed box must not be rewritten in a tidier form: 0100 counts as 100 but stays as it
        // is.
        QTest::newRow("BE leading zero stays") << "BE"
                                               << "kcal" << QStringList{"0100"} << "25"
                                               << "0100"
                                               << "2,1 BE";
        // Clearing the kcal box leaves the grams and the result of the last valid number standing;
        // they do not fall back to zero.
        QTest::newRow("BE kcal cleared") << "BE"
                                         << "kcal" << QStringList{"100", ""} << "25"
                                         << ""
                                         << "2,1 BE";
        // The second typing replaces 12 key by key, so the box passes through 1 and 12 before the
        // "g" makes it invalid. The kcal value stays at 12 * 4 = 48, that of the last readable
        // state.
        QTest::newRow("KE grams junk") << "KE"
                                       << "g" << QStringList{"12", "12g"} << "12g"
                                       << "48"
                                       << "1,2 KE/KHE";
        // The prefix "kcal:" sends a typing to the kcal box whatever the box column says. 24 g
        // first give 96 kcal, then 48 kcal set the grams back to 48 / 4 = 12, which is 1,0 BE.
        // This shows that the link works in both directions within one window.
        QTest::newRow("BE back and forth") << "BE"
                                           << "g" << QStringList{"24", "kcal:48"} << "12"
                                           << "48"
                                           << "1,0 BE";
    }
    void linkedBoxes()
    {
        QFETCH(QString, which);
        QFETCH(QString, box);
        QFETCH(QStringList, typed);
        QFETCH(QString, grams);
        QFETCH(QString, kcal);
        QFETCH(QString, result);
        auto w = einheitenFenster(which);
        w->show();
        // Taken by value, because the prefix is cut off below.
        for (QString keys : typed) {
            // The member names mislead: sevKCAL is the box for grams and sevKalorien the one for
            // kcal.
            TextBox* target = box == QLatin1String("g") ? w->sevKCAL : w->sevKalorien;
            if (keys.startsWith(QLatin1String("kcal:"))) {
                target = w->sevKalorien;
                // Drops the five characters of "kcal:" so that only the number is typed.
                keys = keys.mid(5);
            }
            tippen(target, keys);
        }
        QCOMPARE(w->sevKCAL->Text(), grams);
        QCOMPARE(w->sevKalorien->Text(), kcal);
        QCOMPARE(w->Label3->text(), result);
    }

    void converterNeedsAUnit()
    {
        rechner1 w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Umrechner"));
        // Neither direction is chosen at opening, and the button must then convert nothing.
        QVERIFY(!w.Option1_0->isChecked() && !w.Option1_1->isChecked());
        QVERIFY(w.Ergebnis_HbA1c->text().isEmpty() && w.mittlere->text().isEmpty());
        // The two values do not match each other on purpose: 100 mg/dl would turn into 5,55 and
        // 5,5 mmol/l into 99, so a conversion in either direction would change a box.
        w.sevMG->setText(QStringLiteral("100"));
        w.sevMMOL->setText(QStringLiteral("5,5"));
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QCOMPARE(w.sevMG->Text(), QStringLiteral("100"));
        QCOMPARE(w.sevMMOL->Text(), QStringLiteral("5,5"));
    }

    void converter_data()
    {
        QTest::addColumn<QString>("button");
        // The option names the unit to convert into, so "mmol/l" goes with input in the mg/dl box
        // and "mg/dl" with input in the mmol/l box.
        QTest::addColumn<QString>("option"); // Option1_0 "mmol/l", Option1_1 "mg/dl", or none
        QTest::addColumn<QString>("input");  // box name
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("output"); // box or label name
        QTest::addColumn<QString>("expected");
        // The expected values fit a factor of 0.0555 with two decimals: 100 * 0.0555 = 5.55, and
        // 180 in the next row gives 9.99.
        QTest::newRow("100 mg/dl") << "Command1"
                                   << "Option1_0"
                                   << "sevMG"
                                   << "100"
                                   << "sevMMOL"
                                   << "5,55";
        QTest::newRow("180 mg/dl") << "Command1"
                                   << "Option1_0"
                                   << "sevMG"
                                   << "180"
                                   << "sevMMOL"
                                   << "9,99";
        QTest::newRow("5,5 mmol/l") << "Command1"
                                    << "Option1_1"
                                    << "sevMMOL"
                                    << "5,5"
                                    << "sevMG"
                                    << "99";
        // "vorher" is the text the test puts into the output before the click, so expecting it
        // means that unreadable input must leave the output alone.
        QTest::newRow("mg/dl junk") << "Command1"
                                    << "Option1_0"
                                    << "sevMG"
                                    << "abc"
                                    << "sevMMOL"
                                    << "vorher";
        QTest::newRow("mmol/l empty") << "Command1"
                                      << "Option1_1"
                                      << "sevMMOL"
                                      << ""
                                      << "sevMG"
                                      << "vorher";
        // The formula is (glucose + 86) / 33.3, here 236 / 33.3 = 7.087, shown as 7,09.
        QTest::newRow("HbA1c 150") << "Command2"
                                   << ""
                                   << "sevBlutzucker"
                                   << "150"
                                   << "Ergebnis_HbA1c"
                                   << "7,09% HbA1c";
        // 333 / 33.3 is exactly 10. The number format drops the zeros after the comma but keeps
        // the comma itself, hence "10,%".
        QTest::newRow("HbA1c 247") << "Command2"
                                   << ""
                                   << "sevBlutzucker"
                                   << "247"
                                   << "Ergebnis_HbA1c"
                                   << "10,% HbA1c";
        // This row and the next pin down the rounding to a whole number before the division, where
        // a half goes to the even neighbour. 186.5 becomes 186, and 186 / 33.3 = 5.59; unrounded
        // it would be 5,60.
        QTest::newRow("HbA1c 100,5") << "Command2"
                                     << ""
                                     << "sevBlutzucker"
                                     << "100,5"
                                     << "Ergebnis_HbA1c"
                                     << "5,59% HbA1c";
        // Here the half goes up, 187.5 to 188, and 188 / 33.3 = 5.65. Always rounding down would
        // give 5,62.
        QTest::newRow("HbA1c 101,5") << "Command2"
                                     << ""
                                     << "sevBlutzucker"
                                     << "101,5"
                                     << "Ergebnis_HbA1c"
                                     << "5,65% HbA1c";
        QTest::newRow("HbA1c empty") << "Command2"
                                     << ""
                                     << "sevBlutzucker"
                                     << ""
                                     << "Ergebnis_HbA1c"
                                     << "vorher";
        // The reverse formula is HbA1c * 35.6 - 77.3, here 213.6 - 77.3 = 136.3.
        QTest::newRow("mean 6") << "Command3"
                                << ""
                                << "sevHbA1c"
                                << "6"
                                << "mittlere"
                                << "136,3 mg/dl";
        QTest::newRow("mean 8") << "Command3"
                                << ""
                                << "sevHbA1c"
                                << "8"
                                << "mittlere"
                                << "207,5 mg/dl";
        QTest::newRow("mean junk") << "Command3"
                                   << ""
                                   << "sevHbA1c"
                                   << "6%"
                                   << "mittlere"
                                   << "vorher";
    }
    void converter()
    {
        QFETCH(QString, button);
        QFETCH(QString, option);
        QFETCH(QString, input);
        QFETCH(QString, value);
        QFETCH(QString, output);
        QFETCH(QString, expected);
        TestDialogs dialogs;
        rechner1 w;
        w.show();
        // The output is a box for Command1 and a label for the other two buttons. The lambda looks
        // it up when called, so it reads the text after the click.
        const auto text = [&] {
            if (auto* box = w.findChild<TextBox*>(output))
                return box->Text();
            return w.findChild<QLabel*>(output)->text();
        };
        // The marker is set before the option and the input are touched, so a write to the output
        // by either of them would also show up in the rows that expect "vorher".
        if (auto* box = w.findChild<TextBox*>(output))
            box->setText(QStringLiteral("vorher"));
        else
            w.findChild<QLabel*>(output)->setText(QStringLiteral("vorher"));
        if (!option.isEmpty())
            QTest::mouseClick(w.findChild<QRadioButton*>(option), Qt::LeftButton);
        w.findChild<TextBox*>(input)->setText(value);
        QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(text(), expected);
        // The calculation must not reformat or clear its own input, not even when it cannot be
        // read.
        QCOMPARE(w.findChild<TextBox*>(input)->Text(), value);
        // Unreadable or empty input is passed over silently, without an error dialog.
        QVERIFY(dialogs.execs.isEmpty());
    }

    // Every number box of the calculators takes a "." typed or pasted as the decimal comma, as
    // the day dialog does, and every calculation reads the whole number: "55.5" kg is never
    // the result for 55 kg.
    void dotTypedIsTheDecimalComma_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("option"); // a radio button to click first, or none
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button"); // to press after typing, or none
        QTest::addColumn<QString>("output"); // box or label name
        QTest::addColumn<QString>("expected");
        // The numbers are chosen so that a lost decimal shows: 55.5 kg give 1.199, 55 kg only
        // 1.188.
        QTest::newRow("kcal typed") << "kalorien1"
                                    << ""
                                    << "sevGewicht" << false << "55.5"
                                    << ""
                                    << "Label3"
                                    << "1.199 kcal";
        QTest::newRow("kcal pasted") << "kalorien1"
                                     << ""
                                     << "sevGewicht" << true << "55.5"
                                     << ""
                                     << "Label3"
                                     << "1.199 kcal";
        QTest::newRow("BE grams") << "be_rechner"
                                  << ""
                                  << "sevKCAL" << false << "2.5"
                                  << ""
                                  << "sevKalorien"
                                  << "10";
        QTest::newRow("KE kcal") << "ke_berechnen"
                                 << ""
                                 << "sevKalorien" << false << "10.5"
                                 << ""
                                 << "sevKCAL"
                                 << "2,625";
        // 100.5 * 0.0555 = 5.578 is shown as 5,58, while 100 alone would give 5,55.
        QTest::newRow("mg/dl") << "rechner1"
                               << "Option1_0"
                               << "sevMG" << false << "100.5"
                               << "Command1"
                               << "sevMMOL"
                               << "5,58";
        QTest::newRow("mmol/l") << "rechner1"
                                << "Option1_1"
                                << "sevMMOL" << true << "5.5"
                                << "Command1"
                                << "sevMG"
                                << "99";
        QTest::newRow("HbA1c") << "rechner1"
                               << ""
                               << "sevBlutzucker" << false << "100.5"
                               << "Command2"
                               << "Ergebnis_HbA1c"
                               << "5,59% HbA1c";
        // 6.5 * 35.6 - 77.3 = 154.1; reading only the 6 would give 136,3.
        QTest::newRow("mean") << "rechner1"
                              << ""
                              << "sevHbA1c" << false << "6.5"
                              << "Command3"
                              << "mittlere"
                              << "154,1 mg/dl";
    }
    void dotTypedIsTheDecimalComma()
    {
        QFETCH(QString, window);
        QFETCH(QString, option);
        QFETCH(QString, box);
        QFETCH(bool, pasted);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, output);
        QFETCH(QString, expected);
        if (pasted) {
            QApplication::clipboard()->setText(typed);
            // Some platforms keep no clipboard text. Reading it back tells this apart from a
            // faulty paste, and the row is skipped instead of failing.
            if (QApplication::clipboard()->text() != typed)
                QSKIP("no clipboard on this platform");
        }
        TestDialogs dialogs;
        // The three kinds of window share only QDialog here, which is why everything below goes
        // through findChild instead of the members.
        std::unique_ptr<QDialog> w;
        if (window == QLatin1String("kalorien1"))
            w = std::make_unique<kalorien1>();
        else if (window == QLatin1String("rechner1"))
            w = std::make_unique<rechner1>();
        else
            w = einheitenFenster(window == QLatin1String("be_rechner") ? QStringLiteral("BE") : QStringLiteral("KE"));
        // Confirms that the branches above built the window named in the row, which matters
        // because the last one takes whatever is left over.
        QCOMPARE(w->objectName(), window);
        w->show();
        if (!option.isEmpty())
            QTest::mouseClick(w->findChild<QRadioButton*>(option), Qt::LeftButton);
        auto* input = w->findChild<TextBox*>(box);
        QVERIFY(input);
        // Pasting hands over the whole text at once, without a key event per character, so the dot
        // has to be converted on this path as well as on key presses.
        if (pasted) {
            input->lineEdit()->setFocus();
            input->lineEdit()->selectAll();
            input->lineEdit()->paste();
        } else {
            tippen(input, typed);
        }
        // The comma must already stand in the box before any button is pressed. The replacement
        // works on a copy, so the fetched value stays unchanged.
        QCOMPARE(input->Text(), QString(typed).replace(QLatin1Char('.'), QLatin1Char(',')));
        if (!button.isEmpty())
            QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
        if (auto* result = w->findChild<TextBox*>(output))
            QCOMPARE(result->Text(), expected);
        else
            QCOMPARE(w->findChild<QLabel*>(output)->text(), expected);
        QVERIFY(dialogs.execs.isEmpty());
    }

    // A mean glucose whose sum with 86 leaves the 16-bit range is reported as an overflow.
    void converterOverflow()
    {
        TestDialogs dialogs;
        QString number;
        // Answers the error dialog in place of a user. The number is copied out here because the
        // dialog can only be relied on while it is open.
        dialogs.onExec(QStringLiteral("Fehler"), [&](QDialog* d) {
            number = d->findChild<QLabel*>(QStringLiteral("Fehlernummer"))->text();
            return 0;
        });
        rechner1 w;
        w.show();
        // A valid calculation comes first, so that there is a result which the failing one could
        // wrongly overwrite.
        w.sevBlutzucker->setText(QStringLiteral("150"));
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        // 40000 + 86 = 40086 is above 32767, the largest signed 16-bit value.
        w.sevBlutzucker->setText(QStringLiteral("40000"));
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        // Exactly one entry: the calculation with 150 opened no dialog, the one with 40000 opened
        // one.
        QCOMPARE(dialogs.execs, QStringList{QStringLiteral("Fehler")});
        QCOMPARE(number, QStringLiteral("6"));
        // The error leaves the earlier result on the label and the window open.
        QCOMPARE(w.Ergebnis_HbA1c->text(), QStringLiteral("7,09% HbA1c"));
        QVERIFY(w.isVisible());
    }

    // Esc closes every calculator; "&Schließen" closes the converter.
    void closing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("escape");
        QTest::newRow("kalorien1 Esc") << "kalorien1" << true;
        QTest::newRow("be_rechner Esc") << "be_rechner" << true;
        QTest::newRow("ke_berechnen Esc") << "ke_berechnen" << true;
        QTest::newRow("rechner1 Esc") << "rechner1" << true;
        // The only row that closes by button; the test then looks for Command4, so a row with
        // false needs a window that has this button.
        QTest::newRow("rechner1 Schliessen") << "rechner1" << false;
    }
    void closing()
    {
        QFETCH(QString, window);
        QFETCH(bool, escape);
        std::unique_ptr<QDialog> w;
        if (window == QLatin1String("kalorien1"))
            w = std::make_unique<kalorien1>();
        else if (window == QLatin1String("be_rechner"))
            w = std::make_unique<be_rechner>();
        else if (window == QLatin1String("ke_berechnen"))
            w = std::make_unique<ke_berechnen>();
        else
            w = std::make_unique<rechner1>();
        QCOMPARE(w->objectName(), window);
        // The calculators are tool windows without a minimize button, and this is checked for each
        // of them.
        QVERIFY(w->windowFlags().testFlag(Qt::Tool));
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        w->show();
        if (escape) {
            // with the focus in a box, as while typing
            if (auto* box = w->findChild<TextBox*>())
                box->lineEdit()->setFocus();
            // The key goes to the focused box and has to get from there up to the dialog, so a box
            // that kept Esc for itself would fail the test. Without an active window there may be
            // no focus widget, and the key is then sent to the dialog directly.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Command4")), Qt::LeftButton);
        }
        // Closing may only hide the window. The unique_ptr still owns it, so a window that deleted
        // itself on closing would be read and destroyed again here.
        QVERIFY(!w->isVisible());
    }
};

// Because a class with Q_OBJECT is defined in a .cpp file, the moc output must be included in the
// same file, after the class.
GLYCORA_TEST(CalculatorsTest)
#include "CalculatorsTest.moc"
