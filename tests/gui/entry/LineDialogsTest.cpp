/*
 * Tests two address dialogs that keep one field per line in a text file, twelve lines for the
 * doctor and nine for the emergency contact. Values go from the boxes through Okay into the file,
 * and a second dialog built on the same record set must show them again. Other tests start from
 * damaged files, make the write fail, or press the web and mail buttons, whose links a test shell
 * records. init() renews the folder, the recorders and the record set for each test and registers
 * the error handlers before any dialog exists, because a dialog may report a damaged file while it
 * is being constructed.
 */
#include "TestFiles.h"
#include "TempDataFolder.h"
#include "TestMain.h"
#include "base/core/RecordSet.h"
#include "base/core/Hausarzt.h"
#include "base/core/Notfallperson.h"
#include "base/util/AppPaths.h"
#include "doubles/TestShell.h"
#include "base/util/TextFile.h"
#include "gui/entry/hausarzt.h"
#include "gui/entry/notfallperson.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/TextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

using TestFiles::readFile;
using TestFiles::writeFile;

namespace {

// Ends each entry with CRLF, the last one included, so the number of entries equals the number of
// line ends. An empty entry gives a line holding nothing but its CRLF.
QByteArray crlfLines(const QList<QByteArray>& lines)
{
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + "\r\n";
    return out;
}

// One value per line of the doctor's file, in file order and as single-byte text: \xfc is ü, \xdf
// is ß. The tenth, the mobile number, is left empty on purpose: a lost blank line would move the
// web address and e-mail up.
const QList<QByteArray> kDoctor{"Herr Dr. med.",    "J\xfcrgen", "Wei\xdf",       "Diabetologie",
                                "K\xf6nigsallee 5", "40212",     "D\xfcsseldorf", "0211 1",
                                "0211 2",           "",          "www.praxis.de", "praxis@weiss.de"};

} // namespace

// The family doctor and emergency contact dialogs, driven through their controls by name.
class LineDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    std::unique_ptr<TestDialogs> m_dialogs;
    // Stands in for the desktop: the links opened by the buttons are collected in urls, where the
    // tests count and compare them.
    std::unique_ptr<TestShell> m_shell;
    std::unique_ptr<RecordSet> m_records;
    QStringList m_errors; // "number: description" of each error window shown

    QString doctorFile() const { return AppPaths::dataFile(QStringLiteral("hausarzt.dat")); }
    QString contactFile() const { return AppPaths::dataFile(QStringLiteral("notfallperson.dat")); }
    // A file as the program finds it at the start, read into the record set then.
    void startWith(RecordSet::File record, const QByteArray& bytes)
    {
        // The path comes from the record set's own mapping, so the one helper serves the doctor's
        // file and the contact's. The bytes must be on disk before load() reads them.
        writeFile(RecordSet::path(record), bytes);
        m_records->load(record);
    }

    void captureErrors()
    {
        // Each handler notes the number and answers with Accepted, so an error window does not
        // leave the test waiting for a click. Tests then compare the whole list, and an unexpected
        // report shows up as an extra entry.
        for (int i = 0; i < 4; ++i)
            m_dialogs->onExec(QStringLiteral("Fehler"), [this](QDialog* d) {
                // Just the text of the number label is kept, so an entry reads like "62".
                m_errors << d->findChild<QLabel*>(QStringLiteral("Fehlernummer"))->text();
                return int(QDialog::Accepted);
            });
    }

    template <class Dialog>
    static TextBox* box(Dialog& d, const char* name)
    {
        auto* b = d.template findChild<TextBox*>(QLatin1String(name));
        if (!b)
            qFatal("no box %s", name);
        return b;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>();
        QVERIFY2(m_dir->valid(), m_dir->why());
        m_dialogs = std::make_unique<TestDialogs>();
        m_shell = std::make_unique<TestShell>();
        m_records = std::make_unique<RecordSet>();
        // The list is a member of the test object, which lives through all tests, so reports of an
        // earlier test have to be cleared by hand.
        m_errors.clear();
        // Has to follow the creation of m_dialogs, where the handlers are registered.
        captureErrors();
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(), with the folder last.
        m_records.reset();
        m_shell.reset();
        m_dialogs.reset();
        m_dir.reset();
    }

    void doctorDialogLooksAsDesigned()
    {
        hausarzt d(*m_records);
        QCOMPARE(d.objectName(), QStringLiteral("hausarzt"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Mein Hausarzt"));
        QCOMPARE(d.bannerTitle()->text(), QStringLiteral("Ihr Hausarzt / Ihre Hausärztin"));
        QCOMPARE(d.bannerHint()->text(), QStringLiteral("Geben Sie hier die Anschrift Ihres Hausarztes ein."));
        QCOMPARE(d.Command1->text(), QStringLiteral("&Okay"));
        const QStringList labels{"Anrede:", "Vorname:", "Nachname:", "Facharzt/ Fachärztin für:",
                                 "Straße:", "PLZ:",     "Ort:",      "Telefon:",
                                 "Fax:",    "Mobil:",   "Internet:", "eMail:"};
        // Lines count from 1, as box() expects them, while the field list and the captions count
        // from 0; hence line - 1.
        for (int line = 1; line <= 12; ++line) {
            TextBox* b = d.box(line);
            QCOMPARE(b->objectName(), Hausarzt::layout().fields.at(line - 1).name);
            // Each box has its caption, as the screen reader and Alt key find it.
            bool labelled = false;
            // One and the same label must have the right text and point to this box. The buddy is
            // the editor inside the box and not the TextBox itself, as the editor takes the focus.
            for (QLabel* l : d.findChildren<QLabel*>())
                labelled = labelled || (l->buddy() == b->editor() && l->text() == labels.at(line - 1));
            QVERIFY2(labelled, qPrintable(labels.at(line - 1)));
            QVERIFY(b->Text().isEmpty());
        }
        QCOMPARE(d.docAnrede->FloskelTitel(), QStringLiteral("Anrede"));
        // The phrase file belongs to this dialog: the doctor's forms of address are in
        // anrede_doc.dat, those of the emergency contact in anrede_nfp.dat.
        QCOMPARE(d.docAnrede->FloskelDatei(), AppPaths::floskelFile(QStringLiteral("anrede_doc.dat")));
        QCOMPARE(d.docSchwerpunkt->FloskelTitel(), QStringLiteral("Schwerpunkt"));
        QCOMPARE(d.docSchwerpunkt->FloskelDatei(), AppPaths::floskelFile(QStringLiteral("schwerpunkt.dat")));
        QCOMPARE(d.docInternet->button()->toolTip(), QStringLiteral("Hier klicken um die Adresse zu öffnen..."));
        QCOMPARE(d.docEmail->button()->toolTip(), QStringLiteral("eMail öffnen..."));
        QVERIFY(m_errors.isEmpty()); // a missing file is no failure
    }

    void okayWritesTwelveLinesAndReopens()
    {
        {
            // The inner block destroys the first dialog before the file is read and the second one
            // is built, so nothing can be carried over in its boxes.
            hausarzt d(*m_records);
            d.show();
            // The constants are file bytes, so they are decoded to text before they go into the
            // boxes. Okay has to encode them back to exactly the same bytes.
            for (int line = 1; line <= 12; ++line)
                d.box(line)->setText(TextFile::decode(kDoctor.at(line - 1)));
            QTest::mouseClick(d.Command1, Qt::LeftButton);
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QVERIFY(!d.isVisible());
        }
        QCOMPARE(readFile(doctorFile()), crlfLines(kDoctor));
        QCOMPARE(Zeile_lesen(doctorFile(), 11), QStringLiteral("www.praxis.de"));
        QCOMPARE(Zeile_lesen(doctorFile(), 12), QStringLiteral("praxis@weiss.de"));
        hausarzt again(*m_records);
        QCOMPARE(again.docVorname->Text(), QStringLiteral("Jürgen"));
        QCOMPARE(again.docOrt->Text(), QStringLiteral("Düsseldorf"));
        QCOMPARE(again.docMobil->Text(), QString());
        QCOMPARE(again.docEmail->Text(), QStringLiteral("praxis@weiss.de"));
    }

    void emptyOkayWritesTwelveEmptyLines()
    {
        hausarzt d(*m_records);
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        // 24 zero bytes are replaced pair by pair, which gives twelve CRLF and nothing else. Empty
        // fields still take up their line, so line numbers stay fixed.
        QCOMPARE(readFile(doctorFile()), QByteArray(12 * 2, '\0').replace(QByteArray(2, '\0'), "\r\n"));
    }

    void escapeAndCloseBoxDoNotWrite()
    {
        startWith(RecordSet::Hausarzt, crlfLines(kDoctor));
        hausarzt d(*m_records);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The box must differ from the stored name, otherwise a write on Escape would leave the
        // same bytes and go unnoticed.
        d.docNachname->setText(QStringLiteral("Anders"));
        QTest::keyClick(d.docNachname->editor(), Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(readFile(doctorFile()), crlfLines(kDoctor));
    }

    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("nachname");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QByteArray>("written");
        // Two records of twelve lines that differ in the third, the family name. The copy for the
        // second is taken before the first list is extended.
        QList<QByteArray> twice = kDoctor;
        QList<QByteArray> second = kDoctor;
        second[2] = "Zweiter";
        twice += second;
        // The name must be the one of the first record. Okay then writes a single record, so the
        // file shrinks from 24 lines to 12.
        QTest::newRow("record twice: the first only")
            << crlfLines(twice) << QStringLiteral("Weiß") << QStringLiteral("praxis@weiss.de") << QStringList{}
            << crlfLines(kDoctor);
        // Only the twelfth line is missing. The eleven read are shown, the e-mail stays empty, and
        // Okay writes it as an empty twelfth line.
        QTest::newRow("eleven lines: e-mail empty, error 62")
            << crlfLines(kDoctor.mid(0, 11)) << QStringLiteral("Weiß") << QString() << QStringList{"62"}
            << crlfLines(kDoctor.mid(0, 11) << QByteArray());
    }

    void damagedFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, nachname);
        QFETCH(QString, email);
        QFETCH(QStringList, errors);
        QFETCH(QByteArray, written);
        startWith(RecordSet::Hausarzt, file);
        hausarzt d(*m_records);
        // Checked right after construction and before anything is clicked: the report belongs to
        // opening the dialog, not to saving.
        QCOMPARE(m_errors, errors);
        QCOMPARE(d.docNachname->Text(), nachname);
        QCOMPARE(d.docEmail->Text(), email);
        QCOMPARE(d.docInternet->Text(), QStringLiteral("www.praxis.de"));
        // Confirmed without a change, the dialog writes what it shows; the result is a file of
        // full length even if the one read was too short.
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QCOMPARE(readFile(doctorFile()), written);
    }

    void lineBreaksBecomeBlanksAndUnstorableIsRefused()
    {
        hausarzt d(*m_records);
        d.show();
        // Pasted text with a line break lands in the one-line box on one line.
        QApplication::clipboard()->setText(QStringLiteral("Haupt\nstraße 1"));
        d.docStrasse->editor()->setFocus();
        // Pasting by keyboard goes through the editor's own input path. The setText() case below
        // goes around it, so the line break is tested on both ways in.
        QTest::keyClick(d.docStrasse->editor(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(!d.docStrasse->Text().contains(QLatin1Char('\n')));
        // Set from outside, a line break still cannot split the file.
        d.docOrt->setText(QStringLiteral("Bad\nHonnef"));
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QCOMPARE(Zeile_lesen(doctorFile(), 7), QStringLiteral("Bad Honnef"));
        QCOMPARE(readFile(doctorFile()).count("\r\n"), 12);

        // A character the file cannot hold is named, and nothing is written.
        const QByteArray before = readFile(doctorFile());
        // Starts from the file just written, so the comparison with the bytes read before shows
        // whether the refused Okay touched it.
        hausarzt again(*m_records);
        again.show();
        again.docVorname->setText(QStringLiteral("Łukasz"));
        QTest::mouseClick(again.Command1, Qt::LeftButton);
        QVERIFY(again.isVisible());
        // The list covers the whole test, so a count of one also shows that the first Okay raised
        // no message.
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_dialogs->messages.at(0).title, QStringLiteral("Fehler!"));
        // The message names the field by its caption, which tells the user which of the twelve
        // boxes to correct.
        QVERIFY(m_dialogs->messages.at(0).text.contains(QStringLiteral("„Vorname“")));
        QCOMPARE(readFile(doctorFile()), before);
    }

    void failedWriteIsReportedAndKeepsTheDialogOpen()
    {
        startWith(RecordSet::Hausarzt, crlfLines(kDoctor));
        hausarzt d(*m_records);
        d.show();
        d.docNachname->setText(QStringLiteral("Neu"));
        // The folder disappears after the dialog has loaded its record, so only the write fails,
        // not the reading.
        QVERIFY(QDir(AppPaths::dataFolder()).removeRecursively());
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QVERIFY(d.isVisible()); // nothing typed is lost
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_dialogs->messages.at(0).title, QStringLiteral("Fehler - Error"));
        // The number stands on a line of its own. Searching with the line breaks on both sides
        // keeps digits inside a path or another number from matching.
        QVERIFY(m_dialogs->messages.at(0).text.contains(QStringLiteral("\n76\n")));
    }

    void webButtonOpensOnlyWebPages_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened"); // empty: nothing opened
        QTest::addColumn<bool>("refusal");
        QTest::newRow("without scheme") << "www.praxis.de"
                                        << "http://www.praxis.de" << false;
        QTest::newRow("https") << "https://praxis.de/team"
                               << "https://praxis.de/team" << false;
        QTest::newRow("empty box") << ""
                                   << "" << false;
        QTest::newRow("a local file") << "file:///home"
                                      << "" << true;
    }

    void webButtonOpensOnlyWebPages()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        QFETCH(bool, refusal);
        hausarzt d(*m_records);
        d.show();
        d.docInternet->setText(address);
        QTest::mouseClick(d.docInternet->button(), Qt::LeftButton);
        // The count is checked before the first entry is read: with no link opened, at(0) would be
        // out of range.
        QCOMPARE(m_shell->urls.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(m_shell->urls.at(0).toString(), opened);
        // An empty box and a refused address both open nothing, so the number of messages is what
        // tells the two cases apart.
        QCOMPARE(m_dialogs->messages.size(), refusal ? 1 : 0);
        if (refusal)
            QCOMPARE(m_dialogs->messages.at(0).title, QStringLiteral("Fehler!"));
    }

    void mailButtonOpensAnEncodedMailtoLink()
    {
        hausarzt d(*m_records);
        d.show();
        // In a mailto link a question mark starts the header fields, here a body. As part of the
        // typed address it has to stay part of the address.
        d.docEmail->setText(QStringLiteral("praxis@weiss.de?body=Hallo"));
        QTest::mouseClick(d.docEmail->button(), Qt::LeftButton);
        QCOMPARE(m_shell->urls.size(), 1);
        // The question mark becomes %3F and the equals sign %3D. toEncoded() is compared because
        // the usual text form of a QUrl may show such characters decoded.
        QCOMPARE(m_shell->urls.at(0).toEncoded(), QByteArray("mailto:praxis@weiss.de%3Fbody%3DHallo"));
        QVERIFY(m_shell->urls.at(0).query().isEmpty());
    }

    void contactDialogSavesNineLines()
    {
        {
            // As with the doctor, the first dialog is gone before the file is checked and a new
            // one is opened.
            notfallperson d(*m_records);
            QCOMPARE(d.objectName(), QStringLiteral("notfallperson"));
            QCOMPARE(d.windowTitle(), QStringLiteral("Im Notfall zu informieren"));
            QCOMPARE(d.bannerTitle()->text(), QStringLiteral("Ihre Notfallperson"));
            QCOMPARE(d.bannerHint()->text(),
                     QStringLiteral(
                         "Geben Sie hier die Anschrift einer Person ein, die im Notfall informiert werden soll."));
            QCOMPARE(d.nfpAnrede->FloskelTitel(), QStringLiteral("Anrede"));
            QCOMPARE(d.nfpAnrede->FloskelDatei(), AppPaths::floskelFile(QStringLiteral("anrede_nfp.dat")));
            for (int line = 1; line <= 9; ++line)
                QCOMPARE(d.box(line)->objectName(), Notfallperson::layout().fields.at(line - 1).name);
            d.nfpVorname->setText(QStringLiteral("Grete"));
            d.nfpArbeit->setText(QStringLiteral("0211 55"));
            QTest::mouseClick(d.Command1, Qt::LeftButton);
        }
        QCOMPARE(readFile(contactFile()), QByteArray("\r\nGrete\r\n\r\n\r\n\r\n\r\n\r\n0211 55\r\n\r\n"));
        QCOMPARE(Zeile_lesen(contactFile(), 8), QStringLiteral("0211 55"));
        notfallperson again(*m_records);
        QCOMPARE(again.nfpArbeit->Text(), QStringLiteral("0211 55"));
    }

    void contactFileOfEightLinesReports62()
    {
        // The ninth line, the mobile number, is missing. The eighth, "3", must still land in the
        // work number's box, and 62 is reported once.
        startWith(RecordSet::Notfallperson, "Frau\r\nGrete\r\nWei\xdf\r\nA\r\n1\r\nB\r\n2\r\n3\r\n");
        notfallperson d(*m_records);
        QCOMPARE(m_errors, QStringList{"62"});
        QCOMPARE(d.nfpArbeit->Text(), QStringLiteral("3"));
        QCOMPARE(d.nfpMobil->Text(), QString());
    }
};

// The .moc file that follows is generated from this source, because the Q_OBJECT class is declared
// here.
GLYCORA_TEST(LineDialogsTest)
#include "LineDialogsTest.moc"
