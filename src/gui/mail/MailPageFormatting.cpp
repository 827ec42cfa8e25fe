// The composer's formatting toolbar and insert menu.
#include "gui/mail/MailPage.h"

#include "base/mail/MailComposer.h"
#include "base/util/AppError.h"
#include "base/util/Clock.h"
#include "gui/widgets/Artwork.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/Twips.h"

#include <QActionGroup>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>

namespace {

// has() reads and applyAttribute() writes one format property per value, so a new value needs a
// case in both. Without a case in has() it would read as not set, and its button could only ever
// switch it on.
enum class Attribute { Bold, Italic, Underline, StrikeOut };

bool has(const QTextCharFormat& f, Attribute a)
{
    switch (a) {
    case Attribute::Bold:
        // Any weight from QFont::Bold upwards counts, so extra-bold text reads as bold too and the
        // button takes it back to normal; a demi-bold weight lies below the limit and does not
        // count.
        return f.fontWeight() >= QFont::Bold;
    case Attribute::Italic:
        return f.fontItalic();
    case Attribute::Underline:
        return f.fontUnderline();
    case Attribute::StrikeOut:
        return f.fontStrikeOut();
    }
    return false;
}

// Whether every character of the selection carries the attribute; without a selection, the
// format new text gets at the caret.
bool wholeSelectionHas(const QTextEdit* edit, Attribute a)
{
    const QTextCursor c = edit->textCursor();
    if (!c.hasSelection())
        return has(edit->currentCharFormat(), a);
    // selectionStart() and selectionEnd() are ordered by position, so it makes no difference
    // whether the user dragged forwards or backwards.
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    const QTextDocument* doc = edit->document();
    // The end is exclusive. With paragraphs at positions 0 and 10 and a selection from 3 to 10,
    // the second paragraph starts at 10, which is not below 10, and is not looked at.
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() < end; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // A fragment is a run of characters with one format. Runs that only touch the
            // selection are skipped: for 5 to 8, a run at 0 of length 5 ends at 5 and a run at 8
            // starts at the end, so neither counts.
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            if (!has(fragment.charFormat(), a))
                return false;
        }
    }
    // A selection without any characters, such as one over empty paragraphs, also ends here and
    // counts as carrying the attribute.
    return true;
}

void applyAttribute(QTextEdit* edit, Attribute a, bool on)
{
    // The format starts empty and gets just one property. Merging leaves every property that is
    // not set alone, so font family, size, colour and the other attributes of the text survive.
    QTextCharFormat f;
    switch (a) {
    case Attribute::Bold:
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        break;
    case Attribute::Italic:
        f.setFontItalic(on);
        break;
    case Attribute::Underline:
        f.setFontUnderline(on);
        break;
    case Attribute::StrikeOut:
        f.setFontStrikeOut(on);
        break;
    }
    // With a selection this changes the selected text; without one it sets the format of what is
    // typed next at the caret.
    edit->mergeCurrentCharFormat(f);
}

// Returns the paragraphs touched by the selection in document order, or the caret's paragraph when
// nothing is selected, since start and end are then equal. The paragraph holding the end position
// is included even if the selection stops right at its beginning: with paragraphs at 0 and 10, a
// selection from 3 to 10 gives both.
QList<QTextBlock> selectedBlocks(const QTextEdit* edit)
{
    const QTextCursor c = edit->textCursor();
    QList<QTextBlock> blocks;
    const QTextDocument* doc = edit->document();
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        blocks << b;
        if (b == last)
            break;
    }
    return blocks;
}

} // namespace

// Creates the buttons and gives each a key, which is its object name, its data and the argument of
// Coolbar2_ButtonClick(). A key changed here must be changed in that method as well, because a key
// it does not know is ignored without a message. The insert menu works the same way with
// Coolbar2_ButtonMenuClick().
void MailPage::buildToolbar()
{
    Coolbar2 = new QToolBar(this);
    Coolbar2->setObjectName(QStringLiteral("Coolbar2"));
    Coolbar2->setIconSize(QSize(16, 16));
    Coolbar2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // All 22 buttons in one row across the editor's width.
    QFont small = Coolbar2->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    Coolbar2->setFont(small);
    Coolbar2->setStyleSheet(
        QStringLiteral("QToolBar { spacing: 0px; padding: 0px; } QToolButton { padding: 1px; margin: 0px; }"));

    // Returns the action so that callers can put it into a group or keep it. With iconOnly false
    // the action has no icon, and the tool button then shows its text in spite of the bar's
    // icon-only style.
    auto add = [this](const QString& key, const QString& tip, bool checkable, bool iconOnly = true) {
        QAction* a = iconOnly ? Coolbar2->addAction(Artwork::mailTool(key), tip) : Coolbar2->addAction(tip);
        a->setObjectName(key);
        a->setData(key);
        a->setToolTip(tip);
        a->setCheckable(checkable);
        // The signal is triggered, not toggled: it comes from a user's click and not from
        // setChecked(), so setting the initial states below runs no command. The key is captured
        // by value because the slot runs long after add() has returned.
        connect(a, &QAction::triggered, this,
                [this, key] { guarded([this, &key] { Coolbar2_ButtonClick(key); }, ReportKind::Window, this); });
        return a;
    };

    add(QStringLiteral("fett"), QStringLiteral("Fett"), true);
    add(QStringLiteral("kursiv"), QStringLiteral("Kursiv"), true);
    add(QStringLiteral("unterstrichen"), QStringLiteral("Unterstrichen"), true);
    add(QStringLiteral("durchgestrichen"), QStringLiteral("Durchgestrichen"), true);
    Coolbar2->addSeparator();
    add(QStringLiteral("schriftart"), QStringLiteral("Schriftart"), false);
    add(QStringLiteral("schriftfarbe"), QStringLiteral("Schriftfarbe"), false);
    Coolbar2->addSeparator();
    add(QStringLiteral("aufzaehlung"), QStringLiteral("Aufzählung"), true);
    Coolbar2->addSeparator();
    // A QActionGroup is exclusive by default, so pressing one alignment releases the other two.
    m_alignGroup = new QActionGroup(this);
    for (const auto& [key, tip] : {std::pair{u"links", u"Linksbündig"}, std::pair{u"mitte", u"Zentriert"},
                                   std::pair{u"rechts", u"Rechtsbündig"}})
        m_alignGroup->addAction(add(QString::fromUtf16(key), QString::fromUtf16(tip), true))
            ->setChecked(QStringView(key) == u"links");
    Coolbar2->addSeparator();

    Einfuegen = new QToolButton(Coolbar2);
    Einfuegen->setObjectName(QStringLiteral("Einfuegen"));
    Einfuegen->setText(QStringLiteral("Einfügen"));
    Einfuegen->setToolTip(QStringLiteral("In den Text einfügen..."));
    Einfuegen->setPopupMode(QToolButton::InstantPopup);
    Einfuegen->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(Einfuegen);
    menu->setObjectName(QStringLiteral("mnuEinfuegen"));
    for (const auto& [key, text] :
         {std::pair{u"datumkurz", u"Aktuelles Datum &kurz"}, std::pair{u"datumlang", u"Aktuelles Datum &lang"},
          std::pair{u"", u"-"}, std::pair{u"anrede", u"&Anrede"}}) {
        // A pair with an empty key only adds a separator; its text is not used.
        if (QStringView(key).isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(QString::fromUtf16(text));
        a->setObjectName(QString::fromUtf16(key));
        a->setData(QString::fromUtf16(key));
    }
    // One connection serves the whole menu, since QMenu::triggered passes the chosen action and
    // the key travels in its data.
    connect(menu, &QMenu::triggered, this, [this](QAction* a) { Coolbar2_ButtonMenuClick(a->data().toString()); });
    Einfuegen->setMenu(menu);
    Coolbar2->addWidget(Einfuegen);
    add(QStringLiteral("anhang_ico"), QStringLiteral("eMail-Anhang öffnen / hinzufügen"), false);
    Coolbar2->addSeparator();

    m_priorityGroup = new QActionGroup(this);
    for (const auto& [key, text] :
         {std::pair{u"hoch", u"Hoch"}, std::pair{u"normal", u"Normal"}, std::pair{u"niedrig", u"Niedrig"}}) {
        QAction* a = add(QString::fromUtf16(key), QString::fromUtf16(text), true, false);
        a->setToolTip(QStringLiteral("<b>Priorität</b><br>") + QString::fromUtf16(text));
        // The action joins the group before its checked state is set, so the group knows which
        // button is pressed and can release it when another one is chosen.
        m_priorityGroup->addAction(a);
        // "Normal" shows pressed, yet no priority is given until a button is pressed.
        a->setChecked(QStringView(key) == u"normal");
    }
    Coolbar2->addSeparator();
    // The action is kept in a member because Coolbar2_ButtonClick() reads its checked state.
    m_receipt = add(QStringLiteral("lesebestaetigung"), QStringLiteral("Lesebestätigung"), true, false);
    m_receipt->setToolTip(QStringLiteral("Lesebestätigung ein/aus"));
}

// Runs the command that belongs to a toolbar key. The four character attributes come from a table
// and return early; the other keys go through the chain below, where an unknown key does nothing.
void MailPage::Coolbar2_ButtonClick(const QString& key)
{
    static const QList<std::pair<QString, Attribute>> attributes{
        {QStringLiteral("fett"), Attribute::Bold},
        {QStringLiteral("kursiv"), Attribute::Italic},
        {QStringLiteral("unterstrichen"), Attribute::Underline},
        {QStringLiteral("durchgestrichen"), Attribute::StrikeOut}};
    // The text decides the direction, not the checked state of the button. If half of a selected
    // word is bold, the first click makes all of it bold, and the second finds it bold throughout
    // and removes it.
    for (const auto& [name, attribute] : attributes) {
        if (key == name) {
            // A selection that mixes the attribute gets it everywhere, as a word processor does.
            applyAttribute(RichTextBox1, attribute, !wholeSelectionHas(RichTextBox1, attribute));
            // The click may have taken the focus; giving it back lets the user go on typing at
            // once.
            RichTextBox1->setFocus();
            return;
        }
    }

    if (key == QLatin1String("schriftart")) {
        Schriftart_waehlen();
    } else if (key == QLatin1String("schriftfarbe")) {
        const std::optional<QColor> chosen =
            Dialogs::instance().color(window(), m_dialogColor, QStringLiteral("Schriftfarbe"));
        // Cancelling leaves the text as it was.
        if (chosen && chosen->isValid()) {
            m_dialogColor = *chosen;
            // Only the foreground is set, so the merge keeps font and attributes of the text.
            QTextCharFormat f;
            f.setForeground(m_dialogColor);
            RichTextBox1->mergeCurrentCharFormat(f);
        }
        RichTextBox1->setFocus();
    } else if (key == QLatin1String("aufzaehlung")) {
        // Bullets belong to paragraphs, so the command works on whole paragraphs however little of
        // them is selected.
        const QList<QTextBlock> blocks = selectedBlocks(RichTextBox1);
        // The list is removed only if every touched paragraph is already in one. A mix of listed
        // and plain paragraphs becomes listed throughout, the same rule as for the character
        // attributes.
        bool allListed = !blocks.isEmpty();
        for (const QTextBlock& b : blocks)
            allListed = allListed && b.textList();
        QTextCursor c = RichTextBox1->textCursor();
        // Groups all the changes into a single undo step. Each path from here must reach
        // endEditBlock(), so don't return in between.
        c.beginEditBlock();
        if (allListed) {
            for (const QTextBlock& b : blocks) {
                // The list is asked for anew for each paragraph, because a QTextList is deleted
                // from the document when its last item goes.
                if (QTextList* list = b.textList())
                    list->remove(b);
                QTextCursor bc(b);
                // QTextList::remove() adds the list's indent to the paragraph to keep it in place.
                // Setting the indent to 0 moves the text back to the margin.
                QTextBlockFormat f = bc.blockFormat();
                f.setIndent(0);
                bc.setBlockFormat(f);
            }
        } else {
            QTextListFormat format;
            format.setStyle(QTextListFormat::ListDisc);
            format.setIndent(1);
            QTextList* list = nullptr;
            for (const QTextBlock& b : blocks) {
                if (QTextList* old = b.textList())
                    old->remove(b);
                // The first paragraph creates the list and the following ones join it, so the
                // selection ends up as one list and not as one list per paragraph.
                if (!list) {
                    QTextCursor bc(b);
                    list = bc.createList(format);
                } else {
                    list->add(b);
                }
            }
        }
        c.endEditBlock();
    } else if (key == QLatin1String("links") || key == QLatin1String("mitte") || key == QLatin1String("rechts")) {
        // AlignAbsolute keeps left and right literal; without it Qt would swap the two in
        // right-to-left paragraphs.
        RichTextBox1->setAlignment(key == QLatin1String("links")   ? Qt::AlignLeft | Qt::AlignAbsolute
                                   : key == QLatin1String("mitte") ? Qt::AlignHCenter
                                                                   : Qt::AlignRight | Qt::AlignAbsolute);
        RichTextBox1->setFocus();
    } else if (key == QLatin1String("anhang_ico")) {
        manageAttachments();
    } else if (key == QLatin1String("hoch")) {
        Prioritaet = QStringLiteral("High");
    } else if (key == QLatin1String("normal")) {
        Prioritaet = QStringLiteral("Normal");
    } else if (key == QLatin1String("niedrig")) {
        Prioritaet = QStringLiteral("Low");
    } else if (key == QLatin1String("lesebestaetigung")) {
        // The action has already changed its state when triggered arrives, so isChecked() gives
        // the new state. The flag is copied and not flipped, which keeps it in step with the
        // button.
        mit_Lesebestaetigung = m_receipt->isChecked();
    }
}

// Inserts a ready-made text at the caret. The date is taken at the moment of the click, and an
// unknown key returns before the text is touched.
void MailPage::Coolbar2_ButtonMenuClick(const QString& key)
{
    const QDate today = Clock::today();
    QString text;
    if (key == QLatin1String("datumkurz"))
        text = MailComposer::Datum_kurz(today);
    else if (key == QLatin1String("datumlang"))
        text = MailComposer::Datum_lang(today);
    else if (key == QLatin1String("anrede"))
        text = QStringLiteral("Guten Tag,\n\n");
    else
        return;
    // textCursor() returns a copy, but inserting through it edits the document itself. Selected
    // text is replaced, and each line feed starts a new paragraph, so the greeting is followed by
    // an empty one.
    RichTextBox1->textCursor().insertText(text);
    RichTextBox1->setFocus();
}

// Offers the current font in the dialogue and merges the choice into the selection or the format
// at the caret. Cancelling changes nothing. An AppError is reported here with its number and
// description; other exceptions go on to the caller.
void MailPage::Schriftart_waehlen()
{
    try {
        const QTextCharFormat current = RichTextBox1->currentCharFormat();
        QFont initial = current.font();
        const std::optional<QFont> chosen = Dialogs::instance().font(window(), initial, QStringLiteral("Schriftart"));
        if (!chosen)
            return;
        // The properties are set one by one, so the merge touches just these and leaves, for
        // example, the text colour alone.
        QTextCharFormat f;
        f.setFontWeight(chosen->bold() ? QFont::Bold : QFont::Normal);
        f.setFontItalic(chosen->italic());
        f.setFontUnderline(chosen->underline());
        f.setFontStrikeOut(chosen->strikeOut());
        // A font may name a list of families or a single one; the list is preferred and the single
        // name wrapped into a list if there is none.
        f.setFontFamilies(chosen->families().isEmpty() ? QStringList{chosen->family()} : chosen->families());
        // pointSizeF() is -1 for a font sized in pixels. Such a size is not passed on, and the
        // text keeps the one it has.
        if (chosen->pointSizeF() > 0)
            f.setFontPointSize(chosen->pointSizeF());
        RichTextBox1->mergeCurrentCharFormat(f);
    } catch (const AppError& e) {
        Dialogs::instance().message(window(), Dialogs::NoIcon, programTitle(),
                                    QStringLiteral("Fehler %1 bei Auswahl der Schriftart.\n").arg(e.number())
                                        + e.description());
    }
}
