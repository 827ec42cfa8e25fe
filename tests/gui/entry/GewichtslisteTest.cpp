#include "base/core/DataStore.h"
#include "GuiFixtures.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "base/core/Gewichte.h"
#include "base/util/TextFile.h"
#include "gui/entry/bmi1.h"
#include "gui/entry/gewichtsliste.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/Grid.h"
#include "gui/widgets/TextBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <vector>

using TestFiles::readFile;
using TestFiles::writeFile;

namespace {

const QByteArray kDrei("03.01.2025;83\r\n14.02.2025;81,5\r\n1.2.2025;82,0\r\n");
const QByteArray kDreiSortiert("14.02.2025;81,5\r\n01.02.2025;82,0\r\n03.01.2025;83\r\n");

} // namespace

// The weight list, driven through its toolbar keys and its table.
class GewichtslisteTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    std::unique_ptr<TestDialogs> m_dialogs;
    // One data model per window opened, as the main window gives each opening a fresh table.
    std::vector<std::unique_ptr<DataStore>> m_stores;

    QString file() const { return Gewichte::path(); }

    std::unique_ptr<gewichtsliste> open()
    {
        auto w = std::make_unique<gewichtsliste>(*m_stores.emplace_back(std::make_unique<DataStore>()));
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window did not become active");
        return w;
    }

    static QStringList daten(const gewichtsliste& w)
    {
        QStringList out;
        for (int r = 1; r <= w.Grid1->RowCount(); ++r)
            out << w.Grid1->CellByKey(r, QStringLiteral("kgDatum"));
        return out;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>();
        QVERIFY2(m_dir->valid(), m_dir->why());
        m_dialogs = std::make_unique<TestDialogs>();
    }
    void cleanup()
    {
        m_dialogs.reset();
        m_stores.clear();
        TextFile::setLoadIncomplete(file(), false);
        m_dir.reset();
    }

    void loadsNewestFirst()
    {
        writeFile(file(), kDrei + "ca. Mai;85\r\n25.11.2012 14:33:12;90\r\n");
        auto w = open();
        QCOMPARE(w->objectName(), QStringLiteral("gewichtsliste"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Gewichtsliste"));
        QCOMPARE(w->bannerTitle()->text(), QStringLiteral("Ihr aktuelles Gewicht"));
        QCOMPARE(w->bannerHint()->text(),
                 QStringLiteral("Bei Gewichtsreduktion bitte einmal pro Woche das aktuelle Gewicht."));
        QCOMPARE(daten(*w), (QStringList{"14.02.2025", "01.02.2025", "03.01.2025", "25.11.2012", "ca. Mai"}));
        QCOMPARE(w->Grid1->CellByKey(5, QStringLiteral("kgGewicht")), QStringLiteral("85"));
        QCOMPARE(w->Grid1->ColumnCaption(1), QStringLiteral("Datum"));
        QCOMPARE(w->Grid1->ColumnCaption(2), QStringLiteral("kg"));
        QCOMPARE(w->Grid1->CurrentRow(), 1);
        QVERIFY(w->Grid1->CellEditing());
        // The hidden weight is the one of the row shown as current; the hint line is there, empty.
        auto* gewicht = w->findChild<QLabel*>(QStringLiteral("gewicht"));
        QCOMPARE(gewicht, w->gewicht);
        QVERIFY(gewicht->isHidden());
        QCOMPARE(gewicht->text(), QStringLiteral("81,5"));
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("Label11")), w->Label11);
        QVERIFY(w->Label11->isVisible());
        QVERIFY(w->Label11->text().isEmpty());
        // Loading changes nothing in the file.
        QCOMPARE(readFile(file()), kDrei + "ca. Mai;85\r\n25.11.2012 14:33:12;90\r\n");
        QVERIFY(m_dialogs->execs.isEmpty());
    }

    void toolbarKeys()
    {
        auto w = open();
        QStringList keys;
        for (QAction* a : w->Coolbar1->actions())
            keys << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        QCOMPARE(keys,
                 (QStringList{"save_grid", "-", "neu_grid", "grid_edit", "grid_weg", "-", "bodymass", "schlie_bar"}));
        QAction* bmi = w->Coolbar1->findChild<QAction*>(QStringLiteral("bodymass"));
        QCOMPARE(bmi->text(), QStringLiteral("BMI"));
        QVERIFY(bmi->toolTip().contains(QStringLiteral("Aktuelle Datenzeile")));
        QVERIFY(bmi->toolTip().contains(QStringLiteral("Wertet den Body-Mass-Index aus.")));
        auto* button = qobject_cast<QToolButton*>(w->Coolbar1->widgetForAction(bmi));
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
        QVERIFY(button->isVisible());
    }

    void missingFileIsAnEmptyListWithoutReport()
    {
        auto w = open();
        QCOMPARE(w->Grid1->RowCount(), 0);
        QVERIFY(w->loaded());
        QVERIFY(m_dialogs->execs.isEmpty());
        w->Coolbar1_ButtonClick(QStringLiteral("save_grid"));
        QCOMPARE(readFile(file()), QByteArray());
    }

    // A new weighing takes its place by date and is written as typed.
    void newRowIsSortedAndWritten()
    {
        writeFile(file(), kDrei);
        auto w = open();
        w->Coolbar1_ButtonClick(QStringLiteral("neu_grid"));
        QVERIFY(w->Label11->isVisible());
        QCOMPARE(w->Label11->text(),
                 QStringLiteral("Bitte alle Felder mit der TAB-Taste abarbeiten um den Datensatz zu speichern."));
        QCOMPARE(w->Grid1->EditState(), 1);
        typeText(focused(), QStringLiteral("5.2.2025"));
        QTest::keyClick(focused(), Qt::Key_Tab);
        typeText(focused(), QStringLiteral("81,9"));
        QTest::keyClick(focused(), Qt::Key_Tab); // past the last cell: the row is added
        QVERIFY(w->Label11->isHidden());
        QVERIFY(w->Label11->text().isEmpty());
        QCOMPARE(daten(*w), (QStringList{"14.02.2025", "5.2.2025", "01.02.2025", "03.01.2025"}));
        QCOMPARE(readFile(file()),
                 QByteArray("14.02.2025;81,5\r\n5.2.2025;81,9\r\n01.02.2025;82,0\r\n03.01.2025;83\r\n"));
    }

    // A changed date moves its row at once; the file follows when the row is saved.
    void editedDateMovesTheRow()
    {
        writeFile(file(), kDrei);
        auto w = open();
        emit w->Grid1->CellActivated(1, 1);
        QCOMPARE(w->Grid1->EditState(), 1);
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        typeText(focused(), QStringLiteral("01.01.2025"));
        QTest::keyClick(focused(), Qt::Key_Tab);
        QTest::keyClick(focused(), Qt::Key_Tab); // past the last cell
        QCOMPARE(daten(*w), (QStringList{"01.02.2025", "03.01.2025", "01.01.2025"}));
        QCOMPARE(readFile(file()), QByteArray("01.02.2025;82,0\r\n03.01.2025;83\r\n01.01.2025;81,5\r\n"));
    }

    // The hidden label holds the weight of the row the table last reported as current.
    void chosenRowGivesTheWeight()
    {
        writeFile(file(), kDrei);
        auto w = open();
        w->Grid1->setCurrentRow(3);
        QCOMPARE(w->gewicht->text(), QStringLiteral("83"));
        w->Grid1->setCurrentRow(0); // no current row: the weight stays
        QCOMPARE(w->gewicht->text(), QStringLiteral("83"));
        QTest::mouseClick(w->Grid1->viewport(), Qt::LeftButton, {},
                          w->Grid1->visualRect(w->Grid1->model()->index(1, 1)).center());
        QCOMPARE(w->Grid1->CurrentRow(), 2);
        QCOMPARE(w->gewicht->text(), QStringLiteral("82,0"));
        // The chosen row's weight changed in place: the label follows.
        emit w->Grid1->CellActivated(2, 2);
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        typeText(focused(), QStringLiteral("80,5"));
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(w->gewicht->text(), QStringLiteral("80,5"));
    }

    // "BMI" opens the calculator over the list with the chosen row's weight.
    void bodymassTakesTheChosenWeight()
    {
        writeFile(file(), "01.02.2025;72,5\r\n03.01.2025;83\r\n");
        auto w = open();
        // A click on the row that is current since the load chooses it.
        QTest::mouseClick(w->Grid1->viewport(), Qt::LeftButton, {},
                          w->Grid1->visualRect(w->Grid1->model()->index(0, 0)).center());
        QCOMPARE(w->Grid1->CurrentRow(), 1);
        QCOMPARE(w->gewicht->text(), QStringLiteral("72,5"));
        QString shown;
        m_dialogs->onExec(QStringLiteral("bmi1"), [&](QDialog* d) {
            auto* b = static_cast<bmi1*>(d);
            b->bmi_groesse->setText(QStringLiteral("175"));
            b->Command1->click();
            shown = b->Label4->text();
            return 0;
        });
        w->Coolbar1->findChild<QAction*>(QStringLiteral("bodymass"))->trigger();
        QCOMPARE(m_dialogs->execs, QStringList{QStringLiteral("bmi1")});
        QCOMPARE(shown, QStringLiteral("23,67"));
        QVERIFY(w->isVisible());
    }

    // Right after the list opens, "BMI" takes the row shown as current, without a click on it;
    // only an empty list has no weight, which no index comes from.
    void bodymassRightAfterOpening_data()
    {
        QTest::addColumn<QByteArray>("liste");
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("error13");
        QTest::newRow("rows") << kDrei << QStringLiteral("26,61") << false;
        // Stored with a dot by an older list: read whole, never in part or as 901 kg.
        QTest::newRow("weight stored with a dot")
            << QByteArray("01.02.2025;90.1\r\n") << QStringLiteral("29,42") << false;
        QTest::newRow("empty list") << QByteArray() << QStringLiteral("n/v") << true;
    }
    void bodymassRightAfterOpening()
    {
        QFETCH(QByteArray, liste);
        QFETCH(QString, index);
        QFETCH(bool, error13);
        writeFile(file(), liste);
        auto w = open();
        QString seen;
        m_dialogs->onExec(QStringLiteral("bmi1"), [&](QDialog* d) {
            auto* b = static_cast<bmi1*>(d);
            b->bmi_groesse->setText(QStringLiteral("175"));
            b->Command1->click();
            seen = b->Label4->text();
            return 0;
        });
        w->Coolbar1_ButtonClick(QStringLiteral("bodymass"));
        QCOMPARE(seen, index);
        QCOMPARE(m_dialogs->messages.size(), error13 ? 1 : 0);
        if (error13) {
            QCOMPARE(m_dialogs->messages.at(0).title, QStringLiteral("Fehler - Error"));
            QVERIFY(m_dialogs->messages.at(0).text.contains(QStringLiteral("\n13\n")));
        }
    }

    // A row typed or changed in a long list keeps its place in view after the sort moved it.
    void sortedRowStaysInView_data()
    {
        QTest::addColumn<bool>("neu");
        QTest::addColumn<QString>("datum");
        QTest::addColumn<int>("row");
        QTest::newRow("new row, newest") << true << QStringLiteral("01.01.2030") << 1;
        QTest::newRow("new row, oldest") << true << QStringLiteral("01.01.2020") << 81;
        QTest::newRow("edited row, now oldest") << false << QStringLiteral("01.01.2020") << 80;
    }
    void sortedRowStaysInView()
    {
        QFETCH(bool, neu);
        QFETCH(QString, datum);
        QFETCH(int, row);
        QByteArray liste;
        for (int i = 0; i < 80; ++i)
            liste += QDate(2025, 6, 1).addDays(-i).toString(QStringLiteral("dd.MM.yyyy")).toLatin1() + ";80\r\n";
        writeFile(file(), liste);
        auto w = open();
        QCOMPARE(w->Grid1->CurrentRow(), 1);
        if (neu) {
            w->Coolbar1_ButtonClick(QStringLiteral("neu_grid"));
        } else {
            emit w->Grid1->CellActivated(1, 1);
            QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        }
        typeText(focused(), datum);
        QTest::keyClick(focused(), Qt::Key_Tab);
        if (neu)
            typeText(focused(), QStringLiteral("79,5"));
        QTest::keyClick(focused(), Qt::Key_Tab); // past the last cell: the row is kept and sorted
        QCOMPARE(w->Grid1->RowCount(), neu ? 81 : 80);
        QCOMPARE(w->Grid1->CellByKey(row, QStringLiteral("kgDatum")), datum);
        QCOMPARE(w->Grid1->CurrentRow(), row);
        QApplication::processEvents();
        const QRect shown = w->Grid1->visualRect(w->Grid1->model()->index(row - 1, 0));
        QVERIFY2(
            w->Grid1->viewport()->rect().contains(shown),
            qPrintable(QStringLiteral("row at %1, view %2 high").arg(shown.y()).arg(w->Grid1->viewport()->height())));
    }

    void closeKeyWritesEscapeDoesNot()
    {
        // A file of the Windows edition's form: the close key writes it back in the list's order.
        writeFile(file(), "1.2.2025;82,0\n03.01.2025\n");
        {
            auto w = open();
            w->Coolbar1_ButtonClick(QStringLiteral("schlie_bar"));
            QVERIFY(!w->isVisible());
        }
        QCOMPARE(readFile(file()), QByteArray("01.02.2025;82,0\r\n03.01.2025;\r\n"));

        writeFile(file(), kDrei);
        auto w = open();
        w->Coolbar1_ButtonClick(QStringLiteral("neu_grid"));
        typeText(focused(), QStringLiteral("Verloren"));
        QTest::keyClick(focused(), Qt::Key_Escape); // closes at once, the open row is dropped
        QVERIFY(!w->isVisible());
        QCOMPARE(readFile(file()), kDrei);
    }

    void deleteKeyWritesAtOnce()
    {
        writeFile(file(), kDrei);
        auto w = open();
        w->Coolbar1_ButtonClick(QStringLiteral("grid_weg"));
        QCOMPARE(readFile(file()), QByteArray("01.02.2025;82,0\r\n03.01.2025;83\r\n"));
    }

    void unreadableFileIsNeverWrittenBack()
    {
        QVERIFY(QDir().mkpath(file())); // a folder where the file should be
        ErrorWindowCapture errors(*m_dialogs);
        auto w = open();
        QCOMPARE(errors.numbers.size(), 1);
        QVERIFY(!w->loaded());
        w->Coolbar1_ButtonClick(QStringLiteral("schlie_bar"));
        QCOMPARE(m_dialogs->messages.size(), 1);
        QVERIFY(m_dialogs->messages.at(0).text.contains(QStringLiteral("\n55\n")));
        QVERIFY(QFileInfo(file()).isDir());
    }

    void separatorsAreRefused()
    {
        auto w = open();
        w->Coolbar1_ButtonClick(QStringLiteral("neu_grid"));
        typeText(focused(), QStringLiteral("1;2\t3"));
        QCOMPARE(focused()->property("text").toString(), QStringLiteral("123"));
    }

    // The kg cell is a number: a "." typed or pasted is the decimal comma, as in the day dialog;
    // the date cell keeps its dots.
    void weightTypedWithADotGetsTheComma_data()
    {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("kg");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("typed") << false << "81.9" << QByteArray("81,9");
        QTest::newRow("pasted") << true << "81.9" << QByteArray("81,9");
        QTest::newRow("pasted grouped stays") << true << "1.081,9" << QByteArray("1.081,9");
    }
    void weightTypedWithADotGetsTheComma()
    {
        QFETCH(bool, pasted);
        QFETCH(QString, kg);
        QFETCH(QByteArray, stored);
        if (pasted) {
            QApplication::clipboard()->setText(kg);
            if (QApplication::clipboard()->text() != kg)
                QSKIP("no clipboard on this platform");
        }
        auto w = open();
        w->Coolbar1_ButtonClick(QStringLiteral("neu_grid"));
        typeText(focused(), QStringLiteral("5.2.2025"));
        QTest::keyClick(focused(), Qt::Key_Tab);
        if (pasted)
            qobject_cast<QLineEdit*>(focused())->paste();
        else
            typeText(focused(), kg);
        QTest::keyClick(focused(), Qt::Key_Tab); // past the last cell: the row is added
        QCOMPARE(readFile(file()), QByteArray("5.2.2025;") + stored + QByteArray("\r\n"));
        QCOMPARE(w->gewicht->text(), QString::fromLatin1(stored));
    }

    // A pasted ";" or TAB is mapped, not dropped (the date cell here).
    void pastedSeparatorsAreMapped()
    {
        const QString clipboard = QStringLiteral("5.2.2025;\t");
        QApplication::clipboard()->setText(clipboard);
        if (QApplication::clipboard()->text() != clipboard)
            QSKIP("no clipboard on this platform");
        auto w = open();
        w->Coolbar1_ButtonClick(QStringLiteral("neu_grid"));
        qobject_cast<QLineEdit*>(focused())->paste();
        QCOMPARE(focused()->property("text").toString(), QStringLiteral("5.2.2025, "));
    }
};

GLYCORA_TEST(GewichtslisteTest)
#include "GewichtslisteTest.moc"
