#include "TestMain.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "base/core/DataStore.h"
#include "base/util/AppPaths.h"
#include "doubles/TestShell.h"
#include "gui/core/copyright1.h"
#include "gui/widgets/TextBox.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

class AboutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;

private slots:
    void init()
    {
        // Runs before each data row as well, so a count file from one row cannot reach the next.
        m_dir = std::make_unique<TempDataFolder>();
        QVERIFY2(m_dir->valid(), m_dir->why());
    }
    void cleanup() { m_dir.reset(); }

    void showsVersionFoldersAndRuns_data()
    {
        QTest::addColumn<QByteArray>("zaehler"); // file content; "-" for no file
        QTest::addColumn<QString>("shown");
        QTest::newRow("first start") << QByteArray("-") << "";
        // The text is shown as stored: the blanks stay and just the line end goes.
        QTest::newRow("three runs, as stored") << QByteArray(" 3 \r\n") << " 3 ";
        QTest::newRow("empty file") << QByteArray() << "";
    }
    void showsVersionFoldersAndRuns()
    {
        QFETCH(QByteArray, zaehler);
        QFETCH(QString, shown);
        // A missing file and an empty one are separate rows, and both have to show an empty box.
        if (zaehler != "-")
            TestFiles::writeFile(m_dir->filePath(QStringLiteral("daten/zaehler.dat")), zaehler);
        DataStore store;
        store.loadStartzaehler();
        copyright1 w(store.startzaehlerText());
        QCOMPARE(w.windowTitle(), QStringLiteral("Copyright"));
        QCOMPARE(w.sevTabStrip1->currentIndex(), 0);
        QCOMPARE(w.sevTabStrip1->tabText(2), QStringLiteral("&Infos"));
        QCOMPARE(w.Label2_0->text(), QStringLiteral("Version ") + QStringLiteral(GLYCORA_VERSION));
        QCOMPARE(w.txtProgstart->Text(), shown);
        // The box shows the system's own separators, AppPaths gives slashes, so the text is
        // converted back before comparing.
        QCOMPARE(QDir::fromNativeSeparators(w.txtDatenPfad->Text()), AppPaths::dataFolder());
        QCOMPARE(QDir::fromNativeSeparators(w.txtProgPfad->Text()), AppPaths::programFolder());
        // This is the name of the running test program, so renaming the test binary breaks the
        // line.
        QCOMPARE(w.txtProgEXE->Text(), QStringLiteral("tst_gui_core"));
        QCOMPARE(w.Label6.size(), 5);
    }

    // The folder buttons and links go through the desktop seam: folders are opened, never started.
    void foldersAndLinksOpen()
    {
        TestShell shell;
        copyright1 w{QString()};
        w.show();
        w.txtDatenPfad->setText(QStringLiteral("/bin/sh")); // nothing reads the box back
        w.txtProgPfad->button()->click();
        w.txtDatenPfad->button()->click();
        QCOMPARE(shell.paths, (QStringList{AppPaths::programFolder(), AppPaths::dataFolder()}));
        QVERIFY(shell.programs.isEmpty());
        // isHidden asks about the button itself, whereas isVisible would also be false because of
        // a hidden parent.
        QVERIFY(w.txtProgEXE->button()->isHidden());

        QTest::mouseClick(w.Command4, Qt::LeftButton);
        w.Command3->click();
        QCOMPARE(shell.urls.size(), 2);
        QCOMPARE(shell.urls[0].toString(), QStringLiteral("http://www.glycora.example"));
        QCOMPARE(shell.urls[1].toString(), QStringLiteral("mailto:support@glycora.example"));
        QCOMPARE(w.Command4->toolTip(), QStringLiteral("Zur Internetseite"));
        QCOMPARE(w.Command3->toolTip(), QStringLiteral("eMail schreiben"));

        // A folder that cannot be opened is not reported; the window stays.
        shell.result = false;
        w.txtProgPfad->button()->click();
        QVERIFY(w.isVisible());
    }

    void closes()
    {
        {
            // The block destroys the first window before the second is built.
            copyright1 w{QString()};
            w.show();
            QTest::mouseClick(w.Command1, Qt::LeftButton);
            QVERIFY(!w.isVisible());
        }
        copyright1 w{QString()};
        w.show();
        // Escape has to work from another tab than the first, too.
        w.sevTabStrip1->setCurrentIndex(2);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }
};

GLYCORA_TEST(AboutTest)
#include "AboutTest.moc"
