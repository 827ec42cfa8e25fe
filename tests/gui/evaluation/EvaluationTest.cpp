#include "TestMain.h"

#include "Fixtures.h"
#include "GuiFixtures.h"
#include "TestFiles.h"
#include "base/util/AppPaths.h"
#include "gui/core/Form1.h"
#include "gui/evaluation/StatisticsPage.h"
#include "gui/evaluation/statistik1.h"
#include "gui/widgets/Grid.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class EvaluationTest : public QObject {
    Q_OBJECT
    QTemporaryDir* m_dir = nullptr;

    // A loaded main window over the given diary lines, with the unit in settings line 15.
    std::unique_ptr<Form1> mainWindow(const QByteArray& diary, const QString& unit)
    {
        QStringList settings = Fixtures::defaultSettings();
        settings[14] = unit;
        TestFiles::writeFile(m_dir->filePath(QStringLiteral("daten/einstellungen.dat")),
                             Fixtures::settingsBytes(settings));
        TestFiles::writeFile(m_dir->filePath(QStringLiteral("daten/messungen.dat")), diary);
        TestFiles::writeFile(m_dir->filePath(QStringLiteral("daten/laborwerte.dat")), QByteArray());
        auto main = std::make_unique<Form1>();
        main->Form_Load();
        return main;
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        AppPaths::setBaseFolder(m_dir->path());
        QDir().mkpath(m_dir->filePath(QStringLiteral("daten")));
    }
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!w->parent())
                w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_dir;
    }

    void runWritesTheTab()
    {
        TestDialogs dialogs;
        auto main = mainWindow("17.12.2026;100;;;120;\r\n16.12.2026;;;;;\r\n15.12.2026;130;;;;140\r\n",
                               QStringLiteral("mg/dl"));
        QCOMPARE(main->lblStatistik[23]->text(), QStringLiteral("n/v"));
        main->Command5->click();
        QVERIFY(!main->Command5->isEnabled());
        QTRY_VERIFY(main->Command5->isEnabled());
        QCOMPARE(main->lblStatistik[26]->text(), QStringLiteral("3"));
        QCOMPARE(main->lblStatistik[27]->text(), QStringLiteral("11"));
        QCOMPARE(main->lblStatistik[28]->text(), QStringLiteral("4"));
        QCOMPARE(main->lblStatistik[9]->text(), QStringLiteral("2"));
        QCOMPARE(main->lblStatistik[15]->text(), QStringLiteral("115"));
        QCOMPARE(main->lblStatistik[23]->text(), QStringLiteral("123"));
        QCOMPARE(main->lblStatistik[25]->text(), QStringLiteral("6,25%"));
        QCOMPARE(main->lblStatistik[30]->text(), QStringLiteral("mg/dl"));
        QCOMPARE(main->Shape1[5]->width(), twips(2450));
        QVERIFY(main->Line2->isVisibleTo(main->statisticsPage));
        QCOMPARE(main->Line2->x(), main->Shape1[5]->x() + main->Shape1[5]->width());
        QVERIFY(!main->findChild<statistik1*>());
        QVERIFY(dialogs.execs.isEmpty());
    }

    void unknownUnitKeepsAveragesAndBars()
    {
        TestDialogs dialogs;
        auto main = mainWindow("17.12.2026;100;;;;\r\n", QStringLiteral("MG/DL"));
        const int barWidth = main->Shape1[0]->width();
        main->Command5->click();
        QTRY_VERIFY(main->Command5->isEnabled());
        QCOMPARE(main->lblStatistik[28]->text(), QStringLiteral("1"));
        QCOMPARE(main->lblStatistik[15]->text(), QStringLiteral("n/v"));
        QCOMPARE(main->lblStatistik[30]->text(), QStringLiteral("n/v"));
        QCOMPARE(main->Shape1[0]->width(), barWidth);
        QCOMPARE(main->lblStatistik[25]->text(), QStringLiteral("5,59%"));
    }

    void emptyTableShowsNoAverages()
    {
        TestDialogs dialogs;
        ErrorWindowCapture errors(dialogs);
        auto main = mainWindow(QByteArray(), QStringLiteral("mg/dl"));
        main->Command5->click();
        QTRY_VERIFY(main->Command5->isEnabled());
        QVERIFY(errors.numbers.isEmpty());
        QCOMPARE(main->lblStatistik[26]->text(), QStringLiteral("0"));
        QCOMPARE(main->lblStatistik[23]->text(), QStringLiteral("n/v"));
        QCOMPARE(main->lblStatistik[25]->text(), QStringLiteral("n/v"));
    }

    void failedRunIsReportedOnce()
    {
        TestDialogs dialogs;
        ErrorWindowCapture errors(dialogs);
        auto main = mainWindow("17.12.2026;100;;;;\r\n16.12.2026;viel;;;;\r\n", QStringLiteral("mg/dl"));
        main->Command5->click();
        QTRY_VERIFY(main->Command5->isEnabled());
        QCOMPARE(errors.numbers, QStringList{QStringLiteral("13")});
        QCOMPARE(main->lblStatistik[26]->text(), QStringLiteral("n/v"));
        // The failed run's window stays open; nothing starts again by itself.
        auto* window = main->findChild<statistik1*>();
        QVERIFY(window && window->isVisible());
        QApplication::processEvents();
        QCOMPARE(errors.numbers.size(), 1);
    }

    void cancelLeavesTheTab()
    {
        TestDialogs dialogs;
        QByteArray diary;
        for (int i = 0; i < 20000; ++i)
            diary += "01.01.2026;100;110;120;130;140\r\n";
        auto main = mainWindow(diary, QStringLiteral("mg/dl"));
        main->Command5->click();
        auto* window = main->findChild<statistik1*>();
        QVERIFY(window);
        window->Command2->click();
        QTRY_VERIFY(main->Command5->isEnabled());
        QApplication::processEvents();
        QCOMPARE(main->lblStatistik[26]->text(), QStringLiteral("n/v"));
        QVERIFY(!main->Line2->isVisibleTo(main->statisticsPage));
    }
};

GLYCORA_TEST(EvaluationTest)
#include "EvaluationTest.moc"
