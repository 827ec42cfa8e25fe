/*
 * Finds texts that are cut off in a shown window by comparing the width or height they need in
 * their font with the room their widget leaves. clipped() walks root and its descendants, skips
 * what is not visible and hands each widget to the check for its type. The checks add their
 * findings to one shared list through note(), and an empty list means that everything fits.
 * VERIFY_READS_WHOLE turns that list into a test failure. The widget must be shown and laid out
 * first, because the measures are taken from its current size.
 */
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTest>
#include <QWidget>

// Which texts of a shown window the user cannot read whole: captions, button texts, table
// heads, box contents and list entries wider (or taller) than the room their widget gives
// them. Each finding reads "objectName: text (needs n, has m)".
namespace TextFit {

// Gives a caption as it is painted, without its mnemonic marks. "Save && E&xit" becomes "Save &
// Exit": the doubled sign is parked as \x01 so that removing the single ones does not take it too.
inline QString shownText(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QLatin1String("&"));
    return text;
}

// For a widget without a name, takes the nearest named ancestor and adds the widget's own class,
// such as "sevBox/QPushButton". The result is empty if no ancestor has a name either.
inline QString nameOf(const QWidget* w)
{
    QString name = w->objectName();
    for (const QWidget* p = w->parentWidget(); name.isEmpty() && p; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            name = p->objectName() + QStringLiteral("/") + QLatin1String(w->metaObject()->className());
    return name;
}

inline void note(QStringList& out, const QWidget* w, const QString& text, int needs, int has)
{
    out << QStringLiteral("%1: %2 (needs %3, has %4)").arg(nameOf(w), text).arg(needs).arg(has);
}

inline void checkLabel(const QLabel* label, QStringList& out)
{
    // Rich text is left out, as its tags would be measured as if they were shown.
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        return;
    const QFontMetrics fm(label->font());
    // A negative indent is Qt's default and means that none was set, so it counts as 0 here.
    const int margin = label->margin() + std::max(0, label->indent());
    const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    const QString text = label->text();
    // Wrapped text adapts to the width, so the measure is the height it needs when broken at the
    // room's width.
    if (label->wordWrap()) {
        const QRect needed = fm.boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, text);
        if (needed.height() > room.height())
            note(out, label, text, needed.height(), room.height());
        return;
    }
    // Each line that is too wide gives its own finding. The height of all lines is then checked
    // once, with one pixel of tolerance.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const int needs = fm.horizontalAdvance(line);
        if (needs > room.width())
            note(out, label, line, needs, room.width());
    }
    const int height = int(lines.size()) * fm.height();
    if (height > room.height() + 1)
        note(out, label, text, height, room.height());
}

inline void checkButton(const QAbstractButton* button, QStringList& out)
{
    const QString text = shownText(button->text());
    if (text.isEmpty())
        return;
    const QFontMetrics fm(button->font());
    int room = button->width();
    if (qobject_cast<const QPushButton*>(button)) {
        // Takes half the button margin and the frame off both sides. With a margin of 6 and a
        // frame of 2 that is 2 * (3 + 2) = 10 pixels.
        room -= 2
                * (button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) / 2
                   + button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
        room -= button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    } else if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
        // What the size hint has beyond the text is the indicator and its spacing. With a hint of
        // 120 and a text of 100 these take 20, so a box 90 wide leaves 70 for the text.
        room = button->width() - (button->sizeHint().width() - fm.horizontalAdvance(text));
    } else {
        return; // tool buttons show a sign, not a caption
    }
    const int needs = fm.horizontalAdvance(text);
    if (needs > room)
        note(out, button, text, needs, room);
}

inline void checkLineEdit(const QLineEdit* edit, QStringList& out)
{
    // The displayed text is measured and not the stored one, since the two differ in a password
    // field.
    const QString text = edit->displayText();
    if (text.isEmpty())
        return;
    // Builds the frame option by hand so that the style can tell which rectangle it leaves for the
    // text. Text margins and the edit's own margin then come off that width.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QMargins margins = edit->textMargins();
    const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - margins.left()
                     - margins.right() - 2 * 2; // QLineEdit's own margin on each side
    const int needs = QFontMetrics(edit->font()).horizontalAdvance(text);
    if (needs > room)
        note(out, edit, text, needs, room);
}

inline void checkHeader(const QHeaderView* header, QStringList& out)
{
    const QAbstractItemModel* model = header->model();
    if (!model)
        return;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString text = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        // The size hint covers the style's margins as well as the text, so it can be compared with
        // the section size directly.
        const int needs = header->sectionSizeHint(section);
        const int has = header->sectionSize(section);
        // Reported under the header's parent, normally the table, whose name says more than that
        // of the header.
        if (needs > has)
            note(out, header->parentWidget(), text, needs, has);
    }
}

inline void checkList(const QListWidget* list, QStringList& out)
{
    const QFontMetrics fm(list->font());
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    // The viewport is narrower than the list when a vertical scroll bar is shown, so its room is
    // the one that counts.
    const int room = list->viewport()->width() - margin;
    for (int i = 0; i < list->count(); ++i) {
        const QString text = list->item(i)->text();
        const int needs = fm.horizontalAdvance(text);
        if (needs > room)
            note(out, list, text, needs, room);
    }
}

// Every text of the shown widgets below root (root included) that does not fit.
inline QStringList clipped(const QWidget* root)
{
    QStringList out;
    // findChildren() does not return root itself, so it is put in first.
    QList<const QWidget*> widgets{root};
    for (const QWidget* w : root->findChildren<QWidget*>())
        widgets << w;
    for (const QWidget* w : widgets) {
        // Also skips widgets whose parent is hidden, because isVisible() is false for them too.
        if (!w->isVisible())
            continue;
        if (auto* label = qobject_cast<const QLabel*>(w))
            checkLabel(label, out);
        else if (auto* button = qobject_cast<const QAbstractButton*>(w))
            checkButton(button, out);
        else if (auto* edit = qobject_cast<const QLineEdit*>(w))
            checkLineEdit(edit, out);
        else if (auto* header = qobject_cast<const QHeaderView*>(w))
            checkHeader(header, out);
        else if (auto* list = qobject_cast<const QListWidget*>(w))
            checkList(list, out);
        else if (auto* group = qobject_cast<const QGroupBox*>(w)) {
            QFont bold = group->font();
            // Allows 16 pixels beyond the width of the title itself.
            const int needs = QFontMetrics(bold).horizontalAdvance(group->title()) + 16;
            if (needs > group->width())
                note(out, group, group->title(), needs, group->width());
        }
    }
    return out;
}

// With GLYCORA_SCREENSHOTS set to a folder, saves a picture of the widget there as name.png,
// to look at the windows as the user sees them.
inline void screenshot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("GLYCORA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // Creates missing folders along the path, because save() does not and would fail.
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace TextFit

// Fails the test with the list of texts of the widget that do not read whole.
#define VERIFY_READS_WHOLE(widget)                                                                                     \
    do {                                                                                                               \
        const QStringList cut_ = TextFit::clipped(widget);                                                             \
        QVERIFY2(cut_.isEmpty(), qPrintable(cut_.join(QStringLiteral("; "))));                                         \
    } while (false)
