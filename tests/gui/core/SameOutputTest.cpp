#include "TestMain.h"
#include "GuiFixtures.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "base/mail/SecretBox.h"
#include "base/util/AppPaths.h"
#include "base/util/Clock.h"
#include "doubles/TestShell.h"
#include "base/util/TextFile.h"
#include "gui/core/Form1.h"
#include "gui/print/druckmenu1.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/TextBox.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHashSeed>
#include <QMap>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

#include <ctime>
#include <memory>

// The printout, the report for the doctor and the workbook export, made from the Windows
// edition's data folder through the main window as a user makes them, compared byte for byte with
// the files in tests/data/same_output. The test reaches the windows only by object names, menu and
// toolbar keys and the Dialogs seam, so it holds however the windows share their data inside.
// Each data file of that folder, saved unchanged through the window that owns it, keeps its bytes.
//
// GLYCORA_WRITE_GOLDEN=1 writes the files there instead of comparing: for a deliberate change
// of the output, looked at before it is committed. The printer's document embeds subsets of the
// installed Liberation fonts: another version of fonts-liberation2 asks for it to be made again.

namespace {

QString goldenPath(const QString& name)
{
    return QStringLiteral(TESTS_DATA_DIR "/same_output/") + name;
}

bool writingGolden()
{
    return qEnvironmentVariableIntValue("GLYCORA_WRITE_GOLDEN") == 1;
}

// Every file below a folder with its bytes, by path relative to it.
QMap<QString, QByteArray> filesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), TestFiles::readFile(path));
    }
    return files;
}

// The members of a workbook (a zip file), each unpacked. libxlsxwriter stamps docProps/core.xml's
// dcterms:created and dcterms:modified with the wall clock, and no setting of ours fixes them, so
// the packed bytes change from second to second: the members are compared, not the zip, and only
// those two dates in core.xml masked.
QMap<QString, QByteArray> workbookMembers(const QString& xlsx)
{
    static const char* script = R"PY(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
out = sys.stdout.buffer
for info in z.infolist():
    data = z.read(info)
    name = info.filename.encode('utf-8')
    out.write(b'%d %d\n' % (len(name), len(data)))
    out.write(name)
    out.write(data)
)PY";
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), xlsx});
    QMap<QString, QByteArray> members;
    if (!TestMain::waitForFinished(p, QStringLiteral("python's unzip")) || p.exitStatus() != QProcess::NormalExit
        || p.exitCode() != 0) {
        members.insert(QStringLiteral("<unzip failed>"), p.readAllStandardError());
        return members;
    }
    const QByteArray all = p.readAllStandardOutput();
    qsizetype at = 0;
    while (at < all.size()) {
        const qsizetype eol = all.indexOf('\n', at);
        const QList<QByteArray> sizes = all.mid(at, eol - at).split(' ');
        const qsizetype nameSize = sizes.value(0).toLongLong();
        const qsizetype dataSize = sizes.value(1).toLongLong();
        const QString name = QString::fromUtf8(all.mid(eol + 1, nameSize));
        QByteArray data = all.mid(eol + 1 + nameSize, dataSize);
        if (name == QLatin1String("docProps/core.xml")) {
            static const QRegularExpression stamp(QStringLiteral("(<dcterms:(?:created|modified)[^>]*>)[^<]*<"));
            data = QString::fromUtf8(data).replace(stamp, QStringLiteral("\\1(Zeit)<")).toUtf8();
        }
        members.insert(name, data);
        at = eol + 1 + nameSize + dataSize;
    }
    return members;
}

// The first place where two byte arrays differ, for the failure message.
QString firstDifference(const QByteArray& actual, const QByteArray& expected)
{
    qsizetype i = 0;
    while (i < actual.size() && i < expected.size() && actual.at(i) == expected.at(i))
        ++i;
    return QStringLiteral("differs at byte %1 (sizes %2, expected %3): \"%4\" instead of \"%5\"")
        .arg(i)
        .arg(actual.size())
        .arg(expected.size())
        .arg(QString::fromLatin1(actual.mid(std::max<qsizetype>(0, i - 20), 60).toPercentEncoding(" ;:<>/=\"")),
             QString::fromLatin1(expected.mid(std::max<qsizetype>(0, i - 20), 60).toPercentEncoding(" ;:<>/=\"")));
}

// While it lives, the process's local time is UTC. Qt's PDF engine writes its wall-clock stamp
// with the zone as "Z" or as "+hh'mm'", which moves every byte offset behind it; in UTC the stamp
// keeps its length, and masking it keeps the rest of the document comparable.
class UtcZone {
public:
    UtcZone() : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", "UTC");
        tzset();
    }
    ~UtcZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    UtcZone(const UtcZone&) = delete;
    UtcZone& operator=(const UtcZone&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

class SameOutputTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    std::unique_ptr<TestDialogs> m_dialogs;
    std::unique_ptr<TestShell> m_shell;
    std::unique_ptr<ErrorWindowCapture> m_errors;
    std::unique_ptr<Form1> m_main;
    QString m_printerFile;
    QByteArray m_oldTmp;

    // The outputs land here, apart from the data folder.
    QString out(const QString& name) const { return m_dir->filePath(QStringLiteral("ausgabe/") + name); }

    // Runs a key of the menu bar or the toolbar, as a click on its entry does.
    void runKey(const QString& key)
    {
        QAction* action = m_main->findChild<QAction*>(key);
        QVERIFY2(action, qPrintable(key));
        QVERIFY2(action->isEnabled(), qPrintable(key));
        action->trigger();
    }

    // Compares a file with its golden copy, or writes the golden copy.
    void same(const QString& name, const QByteArray& actual)
    {
        QVERIFY2(!actual.isEmpty(), qPrintable(name));
        if (writingGolden()) {
            QVERIFY(QDir().mkpath(QFileInfo(goldenPath(name)).absolutePath()));
            TestFiles::writeFile(goldenPath(name), actual);
            return;
        }
        const QByteArray expected = TestFiles::readFile(goldenPath(name));
        QVERIFY2(!expected.isEmpty(), qPrintable(QStringLiteral("no golden file ") + goldenPath(name)));
        QVERIFY2(actual == expected, qPrintable(name + QLatin1Char(' ') + firstDifference(actual, expected)));
    }

    void sameWorkbook(const QString& name, const QString& xlsx)
    {
        if (writingGolden()) {
            same(name, TestFiles::readFile(xlsx));
            return;
        }
        const auto actual = workbookMembers(xlsx);
        const auto expected = workbookMembers(goldenPath(name));
        QCOMPARE(actual.keys(), expected.keys());
        for (auto [member, bytes] : expected.asKeyValueRange())
            QVERIFY2(actual.value(member) == bytes, qPrintable(name + QLatin1Char(':') + member + QLatin1Char(' ')
                                                               + firstDifference(actual.value(member), bytes)));
    }

private slots:
    void init()
    {
        // A folder in use: only pick lists, the report template and pictures are added.
        m_dir = std::make_unique<TempDataFolder>(TempDataFolder::Defaults, TempDataFolder::windowsEdition());
        QVERIFY2(m_dir->valid(), m_dir->why());
        QVERIFY(QDir().mkpath(out(QString())));
        // The workbooks go to the temporary folder, kept for the spreadsheet program: this one.
        m_oldTmp = qgetenv("TMPDIR");
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("tmp"))));
        qputenv("TMPDIR", QFile::encodeName(m_dir->filePath(QStringLiteral("tmp"))));
        SecretBox::setDefaultKeyFile(m_dir->filePath(QStringLiteral("key/mail.key")));
        Clock::setFixed(QDateTime(QDate(2014, 3, 17), QTime(10, 20, 30)));
        m_printerFile = out(QStringLiteral("drucker.pdf"));
        druckmenu1::setPrinterFactory([this] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(m_printerFile);
            return p;
        });
        m_dialogs = std::make_unique<TestDialogs>();
        m_errors = std::make_unique<ErrorWindowCapture>(*m_dialogs);
        m_shell = std::make_unique<TestShell>();

        m_main = std::make_unique<Form1>();
        m_main->Form_Load();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        QCOMPARE(m_errors->numbers, QStringList());
        QCOMPARE(m_dialogs->messages.size(), 0);
    }
    void cleanup()
    {
        m_main.reset();
        deleteTopLevelWindows();
        druckmenu1::setPrinterFactory({});
        SecretBox::setDefaultKeyFile(QString());
        Clock::setFixed(QDateTime());
        qputenv("TMPDIR", m_oldTmp);
        m_errors.reset();
        m_shell.reset();
        m_dialogs.reset();
        m_dir.reset();
    }

    // The print menu from the toolbar, every section ticked, all days, a remark of two lines;
    // once to the printer (a PDF printer here) and once as a PDF file of our own writer.
    void printout_data()
    {
        QTest::addColumn<QString>("medium");
        QTest::addColumn<QString>("golden");
        QTest::newRow("printer") << QStringLiteral("xpOption1_0") << QStringLiteral("druck_drucker.pdf");
        QTest::newRow("PDF file") << QStringLiteral("xpOption1_1") << QStringLiteral("druck_pdf-datei.pdf");
    }
    void printout()
    {
        QFETCH(QString, medium);
        QFETCH(QString, golden);
        const QString pdfFile = out(QStringLiteral("bericht.pdf"));
        bool printed = false;
        m_dialogs->onExec(QStringLiteral("druckmenu1"), [&](QDialog* d) {
            for (int i = 0; i < 6; ++i) {
                auto* box = d->findChild<QCheckBox*>(QStringLiteral("xpCheck1_%1").arg(i));
                if (box && !box->isChecked())
                    box->click();
            }
            d->findChild<QRadioButton*>(QStringLiteral("optAlle"))->click();
            d->findChild<TextBox*>(QStringLiteral("sevBemerkung"))
                ->setText(QStringLiteral("Bitte die Werte vom 13.03. ansehen.\nDanke & Grüße, H.-J. Bäcker"));
            d->findChild<QRadioButton*>(medium)->click();
            m_dialogs->queueFileName(pdfFile);
            d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            printed = true;
            return int(QDialog::Rejected);
        });
        {
            const UtcZone utc;
            // Qt's PDF engine writes the fonts it embeds in the order of a hash table, which a
            // random seed shuffles from run to run; a fixed seed for the tables made meanwhile
            // keeps the order. A table keeps the seed it was made with, so this is safe to undo.
            QHashSeed::setDeterministicGlobalSeed();
            runKey(QStringLiteral("drucken"));
            QHashSeed::resetRandomGlobalSeed();
        }
        QVERIFY(printed);
        QCOMPARE(m_errors->numbers, QStringList());
        const bool toPrinter = medium == QLatin1String("xpOption1_0");
        QCOMPARE(m_dialogs->printDialogs, toPrinter ? 1 : 0);
        // The PDF file is confirmed with its name; the printer says nothing.
        QCOMPARE(m_dialogs->messages.size(), toPrinter ? 0 : 1);
        QByteArray bytes = TestFiles::readFile(toPrinter ? m_printerFile : pdfFile);
        if (toPrinter) {
            // Qt's PDF engine stamps /CreationDate with the wall clock, and QPrinter offers no
            // setting for it; that one value is masked, with its length kept.
            static const QRegularExpression stamp(QStringLiteral("/CreationDate \\(D:[0-9+\\-Z']*\\)"));
            QString text = QString::fromLatin1(bytes);
            const auto match = stamp.match(text);
            QVERIFY2(match.hasMatch(), "no /CreationDate in the printer's PDF");
            text.replace(match.capturedStart(), match.capturedLength(),
                         QStringLiteral("/CreationDate (D:") + QString(match.capturedLength() - 18, QLatin1Char('0'))
                             + QLatin1Char(')'));
            bytes = text.toLatin1();
        }
        same(golden, bytes);
    }

    // The report for the doctor from the toolbar's mail drop-down, opened in the browser and
    // attached to the mail: every file it writes.
    void reportForTheDoctor()
    {
        const auto before = filesBelow(AppPaths::dataFolder());
        bool made = false;
        m_dialogs->onExec(QStringLiteral("bericht_an_arzt1"), [&](QDialog* d) {
            for (const char* name : {"xpCheck1", "xpCheck3"}) {
                auto* box = d->findChild<QCheckBox*>(QLatin1String(name));
                if (!box->isChecked())
                    box->click();
            }
            d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            made = true;
            return int(QDialog::Accepted);
        });
        runKey(QStringLiteral("bericht_an_arzt"));
        QVERIFY(made);
        QCOMPARE(m_errors->numbers, QStringList());
        QCOMPARE(m_dialogs->messages.size(), 0);

        QStringList written;
        const auto after = filesBelow(AppPaths::dataFolder());
        for (auto [name, bytes] : after.asKeyValueRange())
            if (!before.contains(name) || before.value(name) != bytes)
                written << name;
        // The report and the four pages it links to.
        QCOMPARE(written,
                 (QStringList{QStringLiteral("anlagen/17032014_102030.html"), QStringLiteral("anlagen/blutdruck_.html"),
                              QStringLiteral("anlagen/gewicht_.html"), QStringLiteral("anlagen/medis_.html"),
                              QStringLiteral("anlagen/werte_.html")}));
        QCOMPARE(m_shell->paths, QStringList{AppPaths::dataFile(written.first())});
        for (const QString& name : std::as_const(written))
            same(QStringLiteral("bericht/") + name, after.value(name));
    }

    // The workbook export from the file menu, each of its three choices in turn.
    void excelExport()
    {
        bool exported = false;
        m_dialogs->onExec(QStringLiteral("export_excel"), [&](QDialog* d) {
            for (const char* option : {"xpOption1", "xpOption2", "xpOption3"}) {
                d->findChild<QRadioButton*>(QLatin1String(option))->click();
                d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            }
            exported = true;
            return int(QDialog::Rejected);
        });
        runKey(QStringLiteral("exportmesswerte"));
        QVERIFY(exported);
        QCOMPARE(m_errors->numbers, QStringList());
        QCOMPARE(m_dialogs->messages.size(), 0);
        const QStringList names{QStringLiteral("Blutzuckerwerte.xlsx"), QStringLiteral("Gewichtsdaten.xlsx"),
                                QStringLiteral("Blutdruckwerte.xlsx")};
        QCOMPARE(m_shell->paths.size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(QFileInfo(m_shell->paths.at(i)).fileName(), names.at(i));
            sameWorkbook(QStringLiteral("export/") + names.at(i), m_shell->paths.at(i));
        }
    }

    // Each data file of the Windows edition, opened in the window that owns it and saved there
    // without a change, stays byte for byte; the writer has put a new copy in place meanwhile.
    void windowsFileSavedUnchanged_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("page");   // the tab page of the button that opens it; empty: a menu key
        QTest::addColumn<QString>("opener"); // that button, or the menu key
        QTest::addColumn<QString>("window"); // the window run modal; empty: the page saves itself
        QTest::addColumn<QString>("save");   // its button or toolbar key that saves
        QTest::newRow("diary, day edited") << "messungen.dat"
                                           << "tabBlutzucker"
                                           << "Command10"
                                           << "messung1"
                                           << "Command3";
        QTest::newRow("lab values edited") << "laborwerte.dat"
                                           << "tabLabor"
                                           << "Command11"
                                           << "labor1"
                                           << "Command3";
        QTest::newRow("weight list") << "gewicht.dat"
                                     << ""
                                     << "gewich"
                                     << "gewichtsliste"
                                     << "save_grid";
        QTest::newRow("medication list") << "weitere_medis.dat"
                                         << "tabPersoenlich"
                                         << "Command6"
                                         << "weitere_medis1"
                                         << "save_grid";
        QTest::newRow("personal data") << "person.dat"
                                       << "tabPersoenlich"
                                       << "Command4"
                                       << ""
                                       << "";
        QTest::newRow("doctor") << "hausarzt.dat"
                                << "tabPersoenlich"
                                << "Command1"
                                << "hausarzt"
                                << "Command1";
        QTest::newRow("emergency contact") << "notfallperson.dat"
                                           << "tabPersoenlich"
                                           << "Command2"
                                           << "notfallperson"
                                           << "Command1";
        QTest::newRow("check-up dates") << "termine.dat"
                                        << ""
                                        << "koun"
                                        << "kontrolle1"
                                        << "Command1";
        QTest::newRow("settings") << "einstellungen.dat"
                                  << ""
                                  << "einstellungen_programm"
                                  << "einstellungen1"
                                  << "Command1";
    }
    void windowsFileSavedUnchanged()
    {
        QFETCH(QString, file);
        QFETCH(QString, page);
        QFETCH(QString, opener);
        QFETCH(QString, window);
        QFETCH(QString, save);
        const QByteArray original = TestFiles::readFile(TempDataFolder::windowsEdition() + QLatin1Char('/') + file);
        QVERIFY(!original.isEmpty());
        QCOMPARE(TestFiles::readFile(AppPaths::dataFile(file)), original);

        int replaced = 0;
        TextFile::Testing::setStepHook([&](TextFile::Testing::Step step, const QString& path) {
            if (step == TextFile::Testing::Step::Rename && QFileInfo(path).fileName().contains(file))
                ++replaced;
        });
        bool saved = window.isEmpty();
        if (!window.isEmpty())
            m_dialogs->onExec(window, [&](QDialog* d) {
                if (auto* button = d->findChild<QPushButton*>(save))
                    button->click();
                else if (auto* action = d->findChild<QAction*>(save))
                    action->trigger();
                else
                    return int(QDialog::Rejected);
                saved = true;
                return int(QDialog::Accepted);
            });
        if (page.isEmpty()) {
            runKey(opener);
        } else {
            QWidget* tab = m_main->findChild<QWidget*>(page);
            QVERIFY2(tab, qPrintable(page));
            auto* button = tab->findChild<QPushButton*>(opener);
            QVERIFY2(button, qPrintable(opener));
            button->click();
        }
        TextFile::Testing::clearFailures();
        QVERIFY2(saved, qPrintable(window + QLatin1Char(' ') + save));
        QCOMPARE(m_errors->numbers, QStringList());
        QCOMPARE(m_dialogs->messages.size(), 0);
        QVERIFY2(replaced >= 1, qPrintable(file + QStringLiteral(" was not written")));
        QCOMPARE(TestFiles::readFile(AppPaths::dataFile(file)), original);
    }
};

GLYCORA_TEST(SameOutputTest)
#include "SameOutputTest.moc"
