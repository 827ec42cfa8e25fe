/*
 * Checks the windows around writing a mail: the composer's formatting toolbar and insert menu, the
 * attachment dialog, the account wizard, the account fields of the settings dialog and the
 * confirmation window. Formatting tests select text in the editor, press a toolbar key and read
 * the formats back from the document. Dialog tests queue an answer or register a handler before
 * they trigger the action, because a modal dialog has to be served while it runs. The account
 * tests compare what the windows show and save with the account file itself. Each test gets a
 * fresh fixture, form and editor text.
 */
#include "TestMain.h"
#include "GuiFixtures.h"
#include "base/core/DataStore.h"
#include "MailFixture.h"
#include "../widgets/TextFit.h"

#include "base/util/TextFile.h"
#include "gui/core/Form1.h"
#include <QAction>
#include "gui/core/einstellungen1.h"
#include "gui/mail/MailPage.h"
#include "gui/mail/anlagen1.h"
#include "gui/mail/frmSMTP.h"
#include "gui/mail/gesendet1.h"
#include "gui/widgets/Draw.h"
#include "gui/widgets/TextBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>

// The formatting toolbar, the attachment dialog and the account wizard.
class MailWindowsTest : public QObject {
    Q_OBJECT

    MailFixture f;
    // Built after the fixture and dropped before it, as the form depends on the fixture's folder
    // and dialogs.
    std::unique_ptr<Form1> m_form;
    MailPage* page() const { return child<MailPage>(*m_form, "tabMail"); }
    // Gives nullptr if the toolbar has no button with this key.
    QAction* tool(const QString& key) const { return MailFixture::toolbarAction(page(), key); }
    // A control of the composer, by its name.
    template <class T>
    T* kid(const char* name) const
    {
        return page()->findChild<T*>(QLatin1String(name));
    }
    // The editor that the formatting tests write to and read from. Its text is set anew in init().
    QTextEdit* editor() const { return kid<QTextEdit>("RichTextBox1"); }

    // Selects characters [from, to) of the editor.
    void select(int from, int to)
    {
        // The cursor is a separate object, so the selection reaches the editor only through
        // setTextCursor(). With from equal to to there is no selection, just a caret, which
        // insertMenu() uses.
        QTextCursor c(editor()->document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        editor()->setTextCursor(c);
    }
    // Checks the hint label below a server box, for the wizard and the settings dialog alike. The
    // window must be shown first, as positions and visibility are compared. A failed check leaves
    // only this helper, so the caller has to ask QTest::currentTestFailed() before going on.
    static void checkServerHint(QWidget* window, TextBox* box, QWidget* next)
    {
        auto* hint = window->findChild<QLabel*>(QStringLiteral("lblSMTPHinweis"));
        QVERIFY(hint);
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("Auch möglich: Server:Port oder\nsmtps://Server:Port"));
        // The controls may sit in different parents, so their rectangles are brought into the
        // window's coordinates before they are compared.
        auto rectIn = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
        const QRect boxRect = rectIn(box);
        const QRect hintRect = rectIn(hint);
        // The label draws its text indent pixels in from its left edge. The rectangle is moved by
        // that much to compare the text, not the label, with the edit field.
        const QRect text = hintRect.adjusted(hint->indent(), 0, 0, 0);
        // Right under the box, starting where its edit field starts, above the next control.
        QVERIFY(hintRect.top() > boxRect.bottom());
        // QRect::bottom() is the last row inside the rectangle, so touching controls differ by 1.
        // A limit below 12 allows at most 10 free rows between box and hint.
        QVERIFY(hintRect.top() - boxRect.bottom() < 12);
        // Two pixels of tolerance, with both positions printed on failure.
        QVERIFY2(
            qAbs(text.left() - rectIn(box->lineEdit()).left()) <= 2,
            qPrintable(
                QStringLiteral("hint text at %1, field at %2").arg(text.left()).arg(rectIn(box->lineEdit()).left())));
        QVERIFY(hintRect.bottom() < rectIn(next).top());
        // Whole: tall enough for its lines, inside its page and the window.
        QVERIFY(hint->heightForWidth(hint->width()) <= hint->height());
        // geometry() is given in the parent's coordinates, so it is held against the parent's own
        // rectangle. The next line repeats the check for the window in window coordinates.
        QVERIFY(hint->parentWidget()->rect().contains(hint->geometry()));
        QVERIFY(window->rect().contains(hintRect));
    }

    // The format of the character at a zero-based position. QTextCursor::charFormat() describes
    // the character before the cursor, so the cursor is set one further: for position 2 it stands
    // at 3.
    QTextCharFormat formatAt(int position) const
    {
        QTextCursor c(editor()->document());
        c.setPosition(position + 1);
        return c.charFormat();
    }

private slots:
    // The text sets the positions used below: "Guten" is 0 to 4, the space 5, "Tag," 6 to 9.
    void init()
    {
        f.setUp();
        m_form = std::make_unique<Form1>();
        editor()->setPlainText(QStringLiteral("Guten Tag, anbei meine Werte."));
    }
    // The reverse order of init(): the form must be gone before the fixture takes down its dialogs
    // and folder.
    void cleanup()
    {
        m_form.reset();
        f.tearDown();
    }

    void toolbarKeysAndGroups()
    {
        // Button keys are object names, which the program also passes to Coolbar2_ButtonClick(). A
        // renamed key would fail here with its name printed.
        const QStringList keys{QStringLiteral("fett"),
                               QStringLiteral("kursiv"),
                               QStringLiteral("unterstrichen"),
                               QStringLiteral("durchgestrichen"),
                               QStringLiteral("schriftart"),
                               QStringLiteral("schriftfarbe"),
                               QStringLiteral("aufzaehlung"),
                               QStringLiteral("links"),
                               QStringLiteral("mitte"),
                               QStringLiteral("rechts"),
                               QStringLiteral("anhang_ico"),
                               QStringLiteral("hoch"),
                               QStringLiteral("normal"),
                               QStringLiteral("niedrig"),
                               QStringLiteral("lesebestaetigung")};
        for (const QString& key : keys)
            QVERIFY2(tool(key), qPrintable(key));
        QCOMPARE(tool(QStringLiteral("hoch"))->text(), QStringLiteral("Hoch"));
        QCOMPARE(tool(QStringLiteral("lesebestaetigung"))->text(), QStringLiteral("Lesebestätigung"));
        QCOMPARE(kid<QToolButton>("Einfuegen")->text(), QStringLiteral("Einfügen"));
        // One of each of the two exclusive groups is always down; the styles may all be up.
        tool(QStringLiteral("mitte"))->trigger();
        // Pressing "mitte" lifts "links", which is down when the composer starts.
        QVERIFY(!tool(QStringLiteral("links"))->isChecked());
        // Pressing the button that is already down must not lift it, or the group would have none
        // down.
        tool(QStringLiteral("mitte"))->trigger();
        QVERIFY(tool(QStringLiteral("mitte"))->isChecked());
        // The style buttons are independent toggles, so a second press releases "fett" again.
        tool(QStringLiteral("fett"))->trigger();
        tool(QStringLiteral("fett"))->trigger();
        QVERIFY(!tool(QStringLiteral("fett"))->isChecked());
        // Every button fits the toolbar: nothing hides behind its extension arrow.
        m_form->findChild<QAction*>(QStringLiteral("mailen"))->trigger();
        // The toolbar is laid out for real only in a shown window with the composer's tab in
        // front, so both are done before its buttons are checked for visibility.
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        // A button that does not fit is hidden by the toolbar, so visibility shows whether there
        // is room. Separators are left out, as they have no key and nothing to press.
        for (QAction* a : kid<QToolBar>("Coolbar2")->actions())
            if (!a->isSeparator())
                QVERIFY2(kid<QToolBar>("Coolbar2")->widgetForAction(a)
                             && kid<QToolBar>("Coolbar2")->widgetForAction(a)->isVisible(),
                         qPrintable(a->objectName()));
    }

    // The four character styles run through the same steps, and only the property read back
    // differs.
    void styleButtonsToggleTheSelection_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("fett") << "fett";
        QTest::newRow("kursiv") << "kursiv";
        QTest::newRow("unterstrichen") << "unterstrichen";
        QTest::newRow("durchgestrichen") << "durchgestrichen";
    }
    void styleButtonsToggleTheSelection()
    {
        QFETCH(QString, key);
        // Reads the style under test at one position. Bold counts from QFont::Bold upwards, so a
        // heavier font passes too, and the last return serves "durchgestrichen".
        auto on = [&](int pos) {
            const QTextCharFormat fmt = formatAt(pos);
            if (key == QLatin1String("fett"))
                return fmt.fontWeight() >= QFont::Bold;
            if (key == QLatin1String("kursiv"))
                return fmt.fontItalic();
            if (key == QLatin1String("unterstrichen"))
                return fmt.fontUnderline();
            return fmt.fontStrikeOut();
        };
        // Selects "Guten". Its first and last letters must change, while position 6, the "T" of
        // "Tag", must not.
        select(0, 5);
        page()->Coolbar2_ButtonClick(key);
        QVERIFY(on(0) && on(4));
        QVERIFY(!on(6));
        // Twice on the same selection gives the start back.
        page()->Coolbar2_ButtonClick(key);
        QVERIFY(!on(0) && !on(4));
        // A selection that mixes the attribute gets it throughout.
        select(0, 5);
        page()->Coolbar2_ButtonClick(key);
        // "Guten" has the style and " Tag," has not. Turning each character over would switch
        // position 0 off, so both checks together prove that a mixed selection is switched on as a
        // whole.
        select(0, 10);
        page()->Coolbar2_ButtonClick(key);
        QVERIFY(on(0) && on(7));
    }

    // The queued value answers the next font or colour dialog, and std::nullopt stands for a
    // cancelled one. Each answer has to be queued before the button is pressed.
    void fontAndColour()
    {
        select(0, 5);
        QFont chosen(QStringLiteral("Liberation Mono"));
        chosen.setPointSizeF(14);
        chosen.setBold(true);
        f.dialogs->queueFont(chosen);
        page()->Coolbar2_ButtonClick(QStringLiteral("schriftart"));
        // The families come as a list wrapped in a variant, and the chosen font has to be the
        // first entry.
        QCOMPARE(formatAt(2).fontFamilies().toStringList().value(0), QStringLiteral("Liberation Mono"));
        QCOMPARE(formatAt(2).fontPointSize(), 14.0);
        QVERIFY(formatAt(2).fontWeight() >= QFont::Bold);
        // A different part of the text, "Tag,", so that a wrongly applied font could not hide
        // behind the format already set on "Guten".
        select(6, 10);
        f.dialogs->queueFont(std::nullopt); // cancelled: nothing changes
        page()->Coolbar2_ButtonClick(QStringLiteral("schriftart"));
        QVERIFY(formatAt(7).fontPointSize() != 14.0);

        select(0, 5);
        f.dialogs->queueColor(QColor(Qt::red));
        page()->Coolbar2_ButtonClick(QStringLiteral("schriftfarbe"));
        QCOMPARE(formatAt(2).foreground().color(), QColor(Qt::red));
        // A cancelled colour dialog leaves the selection as it was.
        select(6, 10);
        // Again on "Tag,", which is still without the red given to "Guten".
        f.dialogs->queueColor(std::nullopt);
        page()->Coolbar2_ButtonClick(QStringLiteral("schriftfarbe"));
        QVERIFY(formatAt(7).foreground().color() != QColor(Qt::red));
    }

    // Bullets and alignment belong to whole paragraphs, so the checks read text blocks, not
    // characters.
    void bulletsAndAlignment()
    {
        // Three blocks: "eins" at 0 to 3, "zwei" at 5 to 8, "drei" at 10 to 13, with a line break
        // between each two. The end of the text is position 14.
        editor()->setPlainText(QStringLiteral("eins\nzwei\ndrei"));
        select(0, 9); // "eins" and "zwei"
        page()->Coolbar2_ButtonClick(QStringLiteral("aufzaehlung"));
        QTextBlock b = editor()->document()->begin();
        QVERIFY(b.textList() && b.next().textList());
        // Both lines must belong to one list. Two lists of one line each would also show bullets,
        // but would pass the check above only.
        QCOMPARE(b.textList(), b.next().textList());
        QVERIFY(!b.next().next().textList());
        // The whole selection listed: bullets go off.
        select(0, 9);
        page()->Coolbar2_ButtonClick(QStringLiteral("aufzaehlung"));
        QVERIFY(!editor()->document()->begin().textList());
        QVERIFY(!editor()->document()->begin().next().textList());
        // A selection that mixes listed and plain lines gets bullets throughout.
        select(0, 3);
        page()->Coolbar2_ButtonClick(QStringLiteral("aufzaehlung"));
        // Now "eins" has a bullet and the other two lines have none. The press must add the
        // missing ones and not take the existing one away.
        select(0, 14);
        page()->Coolbar2_ButtonClick(QStringLiteral("aufzaehlung"));
        for (QTextBlock t = editor()->document()->begin(); t.isValid(); t = t.next())
            QVERIFY(t.textList());

        // One selected letter of "zwei" is enough to align its whole paragraph.
        select(5, 6);
        page()->Coolbar2_ButtonClick(QStringLiteral("mitte"));
        // The mask leaves out the vertical flags, so only the horizontal alignment is compared.
        QCOMPARE(editor()->document()->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
        page()->Coolbar2_ButtonClick(QStringLiteral("rechts"));
        QVERIFY(editor()->document()->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignRight);
        // The first paragraph lies outside the selection and must not be centred.
        QCOMPARE(editor()->document()->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHCenter, 0);
    }

    // The dates follow from the fixture's fixed clock, Monday 9 March 2026. The unknown key stands
    // for an entry that inserts nothing.
    void insertMenu_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("datumkurz") << "datumkurz"
                                   << "09.03.2026";
        QTest::newRow("datumlang") << "datumlang"
                                   << "Montag, den 09.03.2026";
        QTest::newRow("anrede") << "anrede"
                                << "Guten Tag,\n\n";
        QTest::newRow("unknown") << "sonstwas"
                                 << "";
    }
    void insertMenu()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        editor()->setPlainText(QStringLiteral("AB"));
        // Places the caret between "A" and "B", so the insertion must appear exactly there:
        // "A09.03.2026B" for the short date.
        select(1, 1);
        page()->Coolbar2_ButtonMenuClick(key);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("A") + text + QStringLiteral("B"));
        // It replaces a selection.
        editor()->setPlainText(QStringLiteral("AxyB"));
        // Selects "xy", which the inserted text has to replace.
        select(1, 3);
        page()->Coolbar2_ButtonMenuClick(key);
        // Replacement is checked only for keys that insert something. What an unknown key does to
        // a selection is left open here.
        if (!text.isEmpty())
            QCOMPARE(editor()->toPlainText(), QStringLiteral("A") + text + QStringLiteral("B"));
    }

    // The priority buttons replace one another's value, while the receipt button toggles a flag.
    // Both end up in the page's own fields, which a send turns into headers.
    void priorityAndReceiptState()
    {
        page()->Coolbar2_ButtonClick(QStringLiteral("niedrig"));
        QCOMPARE(page()->Prioritaet, QStringLiteral("Low"));
        page()->Coolbar2_ButtonClick(QStringLiteral("hoch"));
        QCOMPARE(page()->Prioritaet, QStringLiteral("High"));
        QAction* receipt = tool(QStringLiteral("lesebestaetigung"));
        receipt->trigger();
        QVERIFY(page()->mit_Lesebestaetigung);
        receipt->trigger();
        QVERIFY(!page()->mit_Lesebestaetigung);
    }

    // The dialog works on its own copy of the attachment list. Only closing it with its button
    // hands the list back to the record set, while Esc drops the changes.
    void attachmentDialogEditsACopy()
    {
        const QString a = f.dir->filePath(QStringLiteral("a.pdf"));
        const QString b = f.dir->filePath(QStringLiteral("b.pdf"));
        m_form->dataStore().records().setAttachments({QStringLiteral("/daten/anlagen/Arztbericht.html")});

        // Adding the same file twice gives two entries; "&Schließen" writes them back.
        f.dialogs->queueFileName(a);
        f.dialogs->queueFileName(a);
        // The lambda must return an int, so QVERIFY, which returns without a value, cannot be used
        // in it. If the state is wrong it returns Rejected without closing through the button, and
        // the list comparison below fails instead.
        f.dialogs->onExec(QStringLiteral("anlagen1"), [](QDialog* d) {
            auto* w = static_cast<anlagen1*>(d);
            w->cmdAttachmentAdd->click();
            w->cmdAttachmentAdd->click();
            // After two additions to one entry the newest is selected, at zero-based row 2, and
            // with a selection the remove button is enabled.
            if (!w->Command6->isEnabled() || w->lstAttachments->currentRow() != 2)
                return int(QDialog::Rejected);
            w->Command1->click();
            return int(QDialog::Accepted);
        });
        m_form->findChild<QAction*>(QStringLiteral("anlgenverwalten"))->trigger();
        QCOMPARE(m_form->dataStore().records().attachments(),
                 (QStringList{QStringLiteral("/daten/anlagen/Arztbericht.html"), a, a}));

        // Esc after adding: the composer's list stays as it was.
        f.dialogs->queueFileName(b);
        // Here the file is added and then Esc is sent to the dialog, so "b.pdf" must not reach the
        // record set.
        f.dialogs->onExec(QStringLiteral("anlagen1"), [](QDialog* d) {
            static_cast<anlagen1*>(d)->cmdAttachmentAdd->click();
            QTest::keyClick(d, Qt::Key_Escape);
            return int(QDialog::Rejected);
        });
        m_form->findChild<QAction*>(QStringLiteral("anlgenverwalten"))->trigger();
        QCOMPARE(m_form->dataStore().records().attachments().size(), 3);

        // The toolbar button opens the same dialog; a cancelled file choice adds nothing.
        f.dialogs->queueFileName(QString());
        // Starts at -1, a count no list can have, so the comparison with 3 also proves that the
        // handler ran.
        int seen = -1;
        f.dialogs->onExec(QStringLiteral("anlagen1"), [&](QDialog* d) {
            auto* w = static_cast<anlagen1*>(d);
            w->cmdAttachmentAdd->click();
            seen = w->lstAttachments->count();
            return int(QDialog::Rejected);
        });
        page()->Coolbar2_ButtonClick(QStringLiteral("anhang_ico"));
        QCOMPARE(seen, 3);
        // Three runs altogether: two from the menu and one from the toolbar.
        QCOMPARE(f.dialogs->execs.size(), 3);
    }

    // Follows the selection while entries are removed. It should stay on a neighbouring entry as
    // long as there is one, so that several can be removed in a row.
    void attachmentDialogRemoving()
    {
        anlagen1 dialog({QStringLiteral("/x/1"), QStringLiteral("/x/2"), QStringLiteral("/x/3")}, m_form.get());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("E-Mail-Anlagen"));
        // Nothing is selected at the start, so there is nothing to remove.
        QVERIFY(!dialog.Command6->isEnabled());
        dialog.lstAttachments->setCurrentRow(2);
        QVERIFY(dialog.Command6->isEnabled());
        // Removing the last row, 2, moves the selection up to row 1.
        dialog.Command6->click();
        QCOMPARE(dialog.attachments(), (QStringList{QStringLiteral("/x/1"), QStringLiteral("/x/2")}));
        QCOMPARE(dialog.lstAttachments->currentRow(), 1);
        QVERIFY(dialog.Command6->isEnabled());
        dialog.lstAttachments->setCurrentRow(0);
        // Removing row 0 leaves the selection at row 0, which now holds the entry that followed.
        dialog.Command6->click();
        QCOMPARE(dialog.lstAttachments->currentRow(), 0);
        // With the final entry gone the selection is empty as well, and the button is disabled so
        // that it cannot act on a missing row.
        dialog.Command6->click();
        QVERIFY(dialog.attachments().isEmpty());
        QVERIFY(dialog.lstAttachments->selectedItems().isEmpty());
        QVERIFY(!dialog.Command6->isEnabled());
    }

    // Walks through the wizard with no account file present: empty boxes, login off, and a file
    // that comes into being only when the last page is finished.
    void wizardOnAFreshInstallation()
    {
        frmSMTP wizard(m_form.get());
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Assistent"));
        QCOMPARE(child<TextBox>(wizard, "assiName")->Text(), QString());
        QVERIFY(!child<QCheckBox>(wizard, "chkAUTH")->isChecked());
        // Pages are counted from 1, and the first one has no way back.
        QCOMPARE(wizard.currentPage(), 1);
        QVERIFY(!wizard.cmdBack->isEnabled());
        QCOMPARE(wizard.cmdNext->text(), QStringLiteral("&Weiter >"));
        wizard.cmdNext->click();
        QVERIFY(wizard.cmdBack->isEnabled());
        child<TextBox>(wizard, "assiName")->setText(QStringLiteral("Jürgen Müßig"));
        child<TextBox>(wizard, "assiFirma")->setText(QStringLiteral("Bäckerei"));
        child<TextBox>(wizard, "assiEMail")->setText(QStringLiteral("juergen@example.de"));
        wizard.cmdNext->click();
        QCOMPARE(wizard.currentPage(), 3);
        // On the last page the same button finishes the wizard, so its caption changes.
        QCOMPARE(wizard.cmdNext->text(), QStringLiteral("&Fertigstellen"));
        // One step back and forth shows that the page number follows in both directions and that
        // finishing is not forced after page 3 was seen.
        wizard.cmdBack->click();
        QCOMPARE(wizard.currentPage(), 2);
        wizard.cmdNext->click();
        child<TextBox>(wizard, "assiSMTP")->setText(QStringLiteral("smtp.example.de:465"));
        child<QCheckBox>(wizard, "chkAUTH")->setChecked(true);
        child<TextBox>(wizard, "assiBenutzername")->setText(QStringLiteral("juergen"));
        // The check mark does not exist in the Windows-1252 character set, so the password
        // survives only if it is stored in a wider encoding.
        child<TextBox>(wizard, "assiPasswort")->setText(QStringLiteral("geheim€✓"));
        // Esc does not close the wizard.
        wizard.show();
        QTest::keyClick(&wizard, Qt::Key_Escape);
        QVERIFY(wizard.isVisible());
        // Nothing may have been written before the finish button is clicked.
        QVERIFY(!QFile::exists(MailAccount::defaultPath()));
        wizard.cmdNext->click();
        QCOMPARE(wizard.result(), int(QDialog::Accepted));

        const MailAccountLoad loaded = Mailkonto_laden();
        QCOMPARE(loaded.account.name, QStringLiteral("Jürgen Müßig"));
        QCOMPARE(loaded.account.firma, QStringLiteral("Bäckerei"));
        QCOMPARE(loaded.account.smtp, QStringLiteral("smtp.example.de:465"));
        QVERIFY(loaded.account.auth);
        QCOMPARE(loaded.account.passwort, QStringLiteral("geheim€✓"));
        // The file must not hold the password in clear. The search uses its ASCII part, which
        // would read the same in any of the usual encodings.
        QVERIFY(!TestFiles::readFile(MailAccount::defaultPath()).contains("geheim"));
    }

    // Changes the server on the last page and then cancels. The file is compared byte for byte, so
    // even rewriting the same account in another form would be noticed.
    void wizardCancelKeepsTheFile()
    {
        f.writeAccount(QStringLiteral("smtp.example.de"), false);
        const QByteArray before = TestFiles::readFile(MailAccount::defaultPath());
        f.dialogs->onExec(QStringLiteral("frmSMTP"), [](QDialog* d) {
            auto* w = static_cast<frmSMTP*>(d);
            if (child<TextBox>(*w, "assiSMTP")->Text() != QLatin1String("smtp.example.de"))
                return int(QDialog::Accepted); // shows in the compare below
            // Two clicks lead from page 1 to page 3, the one with the server box.
            w->cmdNext->click();
            w->cmdNext->click();
            child<TextBox>(*w, "assiSMTP")->setText(QStringLiteral("anders.example.de"));
            w->cmdCancel->click();
            return int(QDialog::Rejected);
        });
        m_form->findChild<QAction*>(QStringLiteral("emaileinst"))->trigger();
        QCOMPARE(f.dialogs->execs, QStringList{QStringLiteral("frmSMTP")});
        QCOMPARE(TestFiles::readFile(MailAccount::defaultPath()), before);
    }

    // An account file may hold a readable password. The wizard shows it as it is, and finishing
    // without any change is enough to store it sealed.
    void wizardSealsAClearPassword()
    {
        // All seven lines of the file: name, empty company, address, server, login flag, user name
        // and password.
        TestFiles::writeFile(MailAccount::defaultPath(),
                             "Anna\r\n\r\nanna@example.de\r\nsmtp.example.de\r\n 1 \r\nanna\r\nklartext\r\n");
        frmSMTP wizard(m_form.get());
        QCOMPARE(child<TextBox>(wizard, "assiPasswort")->Text(), QStringLiteral("klartext"));
        QVERIFY(child<QCheckBox>(wizard, "chkAUTH")->isChecked());
        // Three clicks: to page 2, to page 3, and finish.
        wizard.cmdNext->click();
        wizard.cmdNext->click();
        wizard.cmdNext->click();
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QVERIFY(!TestFiles::readFile(MailAccount::defaultPath()).contains("klartext"));
        // Loading must give back the same password, so it was sealed and not lost.
        QCOMPARE(Mailkonto_laden().account.passwort, QStringLiteral("klartext"));
    }

    // Both windows hold the account in the same seven fields under the same names: each shows
    // its line of mail.dat, the password masked, and what is typed into each is saved to its line.
    void bothWindowsShowAndSaveEveryField_data()
    {
        QTest::addColumn<bool>("wizard");
        QTest::newRow("account wizard") << true;
        QTest::newRow("settings dialog") << false;
    }

    void bothWindowsShowAndSaveEveryField()
    {
        QFETCH(bool, wizard);
        // The values follow the order of the struct's members: name, company, address, server,
        // login flag, user name, password. No two texts are alike, so fields swapped on reading or
        // saving would show.
        const MailAccount stored{QStringLiteral("Anna Alt"),
                                 QStringLiteral("Firma Alt"),
                                 QStringLiteral("alt@example.de"),
                                 QStringLiteral("smtp.alt.de"),
                                 false,
                                 QStringLiteral("anna"),
                                 QStringLiteral("altgeheim")};
        // Differs from the stored account in each member, the login flag included, so a field that
        // is not saved keeps its old value and fails the final comparison.
        const MailAccount typed{QStringLiteral("Bernd Neu"),
                                QStringLiteral("Firma Neu"),
                                QStringLiteral("neu@example.de"),
                                QStringLiteral("smtp.neu.de:587"),
                                true,
                                QStringLiteral("bernd"),
                                QStringLiteral("neu€geheim")};
        Mailkonto_speichern(MailAccount::defaultPath(), stored);
        std::unique_ptr<QDialog> window;
        if (wizard)
            window = std::make_unique<frmSMTP>(m_form.get());
        else
            window = std::make_unique<einstellungen1>(m_form->dataStore().settings(), nullptr);
        // Pairs each box name with its member of MailAccount, so one loop serves both windows. The
        // login flag is missing here because it is a check box and a bool.
        const std::pair<const char*, QString MailAccount::*> fields[] = {
            {"assiName", &MailAccount::name},
            {"assiFirma", &MailAccount::firma},
            {"assiEMail", &MailAccount::email},
            {"assiSMTP", &MailAccount::smtp},
            {"assiBenutzername", &MailAccount::benutzername},
            {"assiPasswort", &MailAccount::passwort}};
        for (const auto& [name, field] : fields) {
            // In the wizard the boxes are spread over its pages. They are found by name and can be
            // filled without turning to their page.
            auto* box = child<TextBox>(*window, name);
            QVERIFY2(box, name);
            // The shown value is checked before it is overwritten, which covers reading and typing
            // in one pass.
            QCOMPARE(box->Text(), stored.*field);
            box->setText(typed.*field);
        }
        auto* auth = child<QCheckBox>(*window, "chkAUTH");
        QVERIFY(auth);
        QCOMPARE(auth->isChecked(), stored.auth);
        auth->setChecked(typed.auth);
        QCOMPARE(child<TextBox>(*window, "assiPasswort")->lineEdit()->echoMode(), QLineEdit::Password);

        if (wizard) {
            // Two clicks turn the pages and the third finishes. The settings dialog saves with a
            // single button instead.
            for (int step = 0; step < 3; ++step)
                child<QPushButton>(*window, "cmdNext")->click();
        } else {
            child<QPushButton>(*window, "Command1")->click();
        }
        QCOMPARE(window->result(), int(QDialog::Accepted));
        // Compares the whole account as loaded from the file, so the check covers saving, sealing
        // the password and reading back.
        QCOMPARE(Mailkonto_laden().account, typed);
    }

    // A mail.dat cut short is reported as every line file is, by each window that reads it into
    // its boxes: error 62 naming the file, the lines it holds in their boxes.
    void cutShortAccountIsReported()
    {
        // Four of the seven lines are there. The login flag, the user name and the password are
        // missing.
        TestFiles::writeFile(MailAccount::defaultPath(), "Anna\r\n\r\nanna@example.de\r\nsmtp.example.de\r\n");
        for (const bool wizard : {true, false}) {
            // A new capture for each window, so each must report the error exactly once by itself.
            const ErrorWindowCapture errors(*f.dialogs);
            std::unique_ptr<QDialog> window;
            if (wizard)
                window = std::make_unique<frmSMTP>(m_form.get());
            else
                window = std::make_unique<einstellungen1>(m_form->dataStore().settings(), nullptr);
            // The server is on the last line present. It must still be in its box, although
            // reading failed right after it.
            QCOMPARE(window->findChild<TextBox*>(QStringLiteral("assiSMTP"))->Text(),
                     QStringLiteral("smtp.example.de"));
            QCOMPARE(errors.numbers, QStringList{"62"});
            QCOMPARE(errors.texts, QStringList{"Einlesen hinter Dateiende: mail.dat"});
        }
    }

    // Under the server box, in the wizard and on the settings page: the other ways to give it.
    void serverBoxExplainsItsForms()
    {
        frmSMTP wizard(m_form.get());
        wizard.show();
        // Sizes and positions are final only once the window is on screen, and the hint check
        // depends on them.
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        TextFit::screenshot(&wizard, QStringLiteral("frmSMTP_1"));
        wizard.cmdNext->click();
        TextFit::screenshot(&wizard, QStringLiteral("frmSMTP_2"));
        wizard.cmdNext->click();
        QCOMPARE(wizard.currentPage(), 3);
        TextFit::screenshot(&wizard, QStringLiteral("frmSMTP_3"));
        // The login check box is the control below the hint, which must not reach into it.
        checkServerHint(&wizard, child<TextBox>(wizard, "assiSMTP"), child<QCheckBox>(wizard, "chkAUTH"));
        // A failed check inside the helper returns only from the helper, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;

        einstellungen1 settings(m_form->dataStore().settings(), nullptr);
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        // The mail page of the settings is reached as a user would: first the group in the side
        // bar, then its button. Otherwise the server box is not visible, and neither is the hint.
        settings.findChild<QPushButton*>(QStringLiteral("OutBar1_Gruppe2"))->click();
        settings.findChild<QToolButton*>(QStringLiteral("OutBar1_2_1"))->click();
        QVERIFY(child<TextBox>(settings, "assiSMTP")->isVisible());
        TextFit::screenshot(&settings, QStringLiteral("einstellungen1_smtp"));
        checkServerHint(&settings, child<TextBox>(settings, "assiSMTP"), child<QCheckBox>(settings, "chkAUTH"));
    }

    void confirmationWindow()
    {
        gesendet1 window(m_form.get());
        QCOMPARE(window.windowTitle(), QStringLiteral("Nachricht gesendet"));
        QCOMPARE(window.Label1->text(), QStringLiteral("Ihre Nachricht wurde erfolgreich übermittelt!"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // "Okay" stands whole inside the footer, the footer inside the window, the text whole.
        QVERIFY(window.Command1->height() >= window.Command1->sizeHint().height());
        // The button's geometry is relative to the footer, so it is held against the footer's own
        // rectangle.
        QVERIFY2(window.footer()->rect().contains(window.Command1->geometry()),
                 qPrintable(QStringLiteral("button bottom %1, footer height %2")
                                .arg(window.Command1->geometry().bottom())
                                .arg(window.footer()->height())));
        // bottom() is the last row inside the footer, one less than the height it reaches down to.
        // Equality means that the footer ends flush with the window.
        QCOMPARE(window.footer()->geometry().bottom(), window.height() - 1);
        // The label must be at least as tall as its text needs at the current width, and the
        // picture's frame at least as tall as the image, or they would be cut off.
        QVERIFY(window.Label1->heightForWidth(window.Label1->width()) <= window.Label1->height());
        QVERIFY(window.Picture1->height() >= window.Picture1->pixmap().height());
        // "Okay" has to close the window by itself.
        window.Command1->click();
        QVERIFY(!window.isVisible());
    }
};

// As the class is declared in this source file, its generated moc code is included right after it.
GLYCORA_TEST(MailWindowsTest)
#include "MailWindowsTest.moc"
