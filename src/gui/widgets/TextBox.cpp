/*
 * Runs an input box whose inner field is either a line edit or a multi-line edit; the settings
 * live in members, so buildEditor can replace the field and apply them again. What the user types,
 * pastes or picks passes m_filter, or the mask where one is in place, and refuse reports what was
 * turned away. Text the program writes goes through setEditorText, which bypasses the filter.
 * Changes end in TextChanged: the line edit compares with m_lastText, while the multi-line field
 * is muted by m_programmatic during program writes and the writing method emits the signal itself.
 */
#include "gui/widgets/TextBox.h"

#include "base/util/AppError.h"
#include "base/util/Clock.h"
#include "base/util/Numbers.h"
#include "base/util/TextFile.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

TextBoxSettings& TextBoxSettings::instance()
{
    static TextBoxSettings settings;
    return settings;
}

void Datumsformat_setzen()
{
    TextBoxSettings::instance().DateFormat = QStringLiteral("dd.MM.yyyy");
}

// The multi-line field: what is typed, pasted, dropped or composed passes the box's filter.
class TextBoxPlainEdit : public QPlainTextEdit {
public:
    explicit TextBoxPlainEdit(TextBox* box) : QPlainTextEdit(box), m_box(box) {}

protected:
    // Steps in only when the key's text holds a refused character; keys with Ctrl or Alt, and
    // wholly accepted text, take the normal path.
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString text = event->text();
        if (!text.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QString first;
            const QString clean = m_box->m_filter.filtered(text, &first);
            if (!first.isEmpty()) {
                // insertPlainText writes even into a read-only field, so the lock has to be
                // checked here.
                if (!clean.isEmpty() && !isReadOnly())
                    insertPlainText(clean);
                m_box->refuse(first);
                event->accept();
                return;
            }
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    // The order matters: line ends are unified first, then pasted separators are mapped, and the
    // filter judges the result.
    void insertFromMimeData(const QMimeData* source) override
    {
        if (source && source->hasText()) {
            QString first;
            const QString clean =
                m_box->m_filter.filtered(m_box->m_filter.mappedPaste(m_box->normalised(source->text())), &first);
            // The comparison catches text that was changed without a refusal: "a\r\nb" becomes
            // "a\nb" with nothing refused, and must be inserted from here, as the base class would
            // take the unchanged source.
            if (!first.isEmpty() || clean != source->text()) {
                insertPlainText(clean);
                if (!first.isEmpty())
                    m_box->refuse(first);
                return;
            }
        }
        QPlainTextEdit::insertFromMimeData(source);
    }

    // Only the committed text is filtered; the text still being composed is passed on as it is, so
    // the composition is not disturbed.
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        QString first;
        const QString clean = m_box->m_filter.filtered(event->commitString(), &first);
        if (first.isEmpty()) {
            QPlainTextEdit::inputMethodEvent(event);
            return;
        }
        // A copy of the event with the cleaned text; it keeps the replacement range, so the same
        // characters are replaced as the input method asked for.
        QInputMethodEvent filtered(event->preeditString(), event->attributes());
        filtered.setCommitString(clean, event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&filtered);
        m_box->refuse(first);
    }

private:
    // Not owned: the box is this field's parent and deletes it, so the pointer is valid as long as
    // the field lives.
    TextBox* m_box;
};

TextBox::TextBox(QWidget* parent) : QWidget(parent)
{
    m_filter.setRefuseLineBreaks(true);
    m_filter.setMapPastedSeparators(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->hide();
    m_unit = new QLabel(this);
    m_unit->setObjectName(QStringLiteral("unit"));
    m_unit->hide();
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("button"));
    m_button->setText(QStringLiteral("…"));
    // Without focus of its own, a click on the button leaves the focus in the field, so the click
    // by itself raises no LostFocus.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->hide();
    layout->addWidget(m_caption);
    layout->addWidget(m_unit);
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &TextBox::buttonClicked);
    // Comes last because buildEditor inserts the field at position 1 of the layout, between the
    // caption and the unit added above.
    buildEditor(false);
}

TextBox::~TextBox()
{
    // The field would otherwise outlive the filter and this object's state: its focus-out
    // during destruction runs the validator and the focus handling.
    for (QWidget* field : {static_cast<QWidget*>(m_line), static_cast<QWidget*>(m_plain)})
        if (field)
            field->removeEventFilter(this);
    if (m_line)
        m_line->setValidator(nullptr);
    delete m_popup;
    delete m_line;
    delete m_plain;
}

// Once buildEditor has run, exactly one of the two fields exists.
QWidget* TextBox::editor() const
{
    return m_plain ? static_cast<QWidget*>(m_plain) : static_cast<QWidget*>(m_line);
}

// Replaces the field: saves the text, deletes the old field, makes the new one, then applies the
// stored settings and puts the text back.
void TextBox::buildEditor(bool multiLine)
{
    // On the first call there is no field yet, and Text() would read through a null m_line.
    const QString text = m_line || m_plain ? Text() : QString();
    delete m_line;
    delete m_plain;
    m_line = nullptr;
    m_plain = nullptr;
    // The validator was a child of the line edit and was deleted with it.
    m_validator = nullptr;
    m_filter.setRefuseLineBreaks(!multiLine);

    QWidget* field = nullptr;
    if (multiLine) {
        m_plain = new TextBoxPlainEdit(this);
        m_plain->setObjectName(QStringLiteral("field"));
        m_plain->setTabChangesFocus(true);
        m_plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(m_plain->document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
            if (!m_programmatic && (removed > 0 || added > 0))
                emit TextChanged();
        });
        field = m_plain;
    } else {
        m_line = new QLineEdit(this);
        m_line->setObjectName(QStringLiteral("field"));
        m_validator = new RefusingValidator(&m_filter, m_line);
        connect(m_validator, &RefusingValidator::refused, this, &TextBox::refuse);
        connect(m_line, &QLineEdit::textChanged, this, &TextBox::editorChanged);
        field = m_line;
    }
    static_cast<QHBoxLayout*>(layout())->insertWidget(1, field, 1);
    field->installEventFilter(this);
    setFocusProxy(field);
    setFocusPolicy(field->focusPolicy());

    // Settings that belong to the field.
    setMaxLength(m_maxLength);
    setMask(m_mask);
    setPasswordChar(m_passwordChar);
    setLocked(m_locked);
    applyAlignment();
    applyColours();
    m_lastText.clear();
    // The text goes in after the settings, because setEditorText weighs it against the mask and
    // the maximum length.
    setEditorText(text);
    m_lastText = Text();
}

// Gives the multi-line field plain \n line ends. The pair is replaced before the lone \r, or one
// Windows line end would become two breaks: "a\r\nb\rc" gives "a\nb\nc". For the single-line field
// the text is returned unchanged.
QString TextBox::normalised(const QString& text) const
{
    if (!m_plain || !text.contains(QLatin1Char('\r')))
        return text;
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString TextBox::Text() const
{
    if (m_plain) {
        // toPlainText would turn non-breaking spaces into ordinary ones; the raw text keeps them,
        // so only the separators need replacing.
        QString text = m_plain->document()->toRawText();
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        return text;
    }
    const QString text = m_line->text();
    // A mask nobody has filled in counts as empty. With the mask ##.##.#### the untouched field
    // reads "..": the loop removes the mask's own characters, nothing is left, and the result is
    // an empty string. As soon as a digit is there, the text is returned with its separators.
    if (!m_line->inputMask().isEmpty()) {
        QString typed = text;
        for (QChar c : m_mask)
            if (c != QLatin1Char('#'))
                typed.remove(c);
        if (typed.trimmed().isEmpty())
            return QString();
    }
    return text;
}

void TextBox::setEditorText(const QString& text)
{
    if (m_plain) {
        // Mutes the contentsChange handler; a caller that wants TextChanged emits it itself, once.
        m_programmatic = true;
        m_plain->setPlainText(text);
        m_programmatic = false;
        return;
    }
    // Text the program writes is shown and kept as it is: the refused characters, the maximum
    // length and the mask govern only what the user types or pastes. A longer text caps
    // typing at its own length; a text the mask cannot show lifts the mask while it is there.
    m_line->setValidator(nullptr);
    const bool masked = !m_mask.isEmpty() && fitsMask(text);
    if (masked != !m_line->inputMask().isEmpty())
        m_line->setInputMask(masked ? qtInputMask() : QString());
    applyMaxLength(text.size());
    m_line->setText(text);
    // A text wider than the box then shows its beginning, not its end.
    m_line->setCursorPosition(0);
    if (!masked)
        m_line->setValidator(m_validator);
}

// The text must have the mask's exact length, with a digit or a space at each # and the mask's own
// character elsewhere. For ##.##.####, "01.02.2024" fits, but "1.2.2024" does not, having 8
// characters instead of 10. An empty text fits.
bool TextBox::fitsMask(const QString& text) const
{
    if (text.isEmpty())
        return true;
    if (text.size() != m_mask.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar m = m_mask.at(i);
        const QChar c = text.at(i);
        if (m == QLatin1Char('#') ? !(c.isDigit() || c == QLatin1Char(' ')) : c != m)
            return false;
    }
    return true;
}

// In a Qt mask, 9 stands for a digit that may be left out, so a half-filled field is still
// accepted; the part after the semicolon sets the blank character. ##.##.#### becomes 99.99.9999;_
QString TextBox::qtInputMask() const
{
    QString qtMask = m_mask;
    qtMask.replace(QLatin1Char('#'), QLatin1Char('9'));
    return qtMask + QStringLiteral(";_");
}

// Sets the line edit's limit to the larger of the maximum length and the length held: with a
// maximum of 10 and a text of 14 characters the limit is 14. A maximum of 0 means no limit.
void TextBox::applyMaxLength(qsizetype held)
{
    if (!m_line)
        return;
    const int design = m_maxLength > 0 ? m_maxLength : std::numeric_limits<int>::max();
    // Never below what the box holds: QLineEdit would cut the text to fit.
    m_line->setMaxLength(int(std::max<qsizetype>(design, held)));
}

void TextBox::setText(const QString& text)
{
    const QString value = normalised(text);
    if (m_plain) {
        // Writing the same text again would reset the caret and the undo history for nothing, so
        // it is skipped and no signal is sent.
        if (value == Text())
            return;
        setEditorText(value);
        emit TextChanged();
        return;
    }
    setEditorText(value); // the line edit reports a change through editorChanged
}

void TextBox::editorChanged()
{
    // A held text longer than the maximum length only ever shrinks by typing.
    if (m_line && m_maxLength > 0 && m_line->maxLength() > m_maxLength)
        applyMaxLength(m_line->text().size());
    const QString text = Text();
    // Text() reads an unfilled mask as empty, so putting a mask on an empty box is not reported as
    // a change.
    if (text == m_lastText)
        return;
    m_lastText = text;
    emit TextChanged();
}

void TextBox::setFloskelTitel(const QString& title)
{
    m_floskelTitel = title;
}

void TextBox::setFloskelDatei(const QString& path)
{
    m_floskelDatei = path; // read when the list opens; a missing file gives an empty list
    updateButton();
}

// The colour set by setDisplayColor, even while the focus colour is showing; if none was set, the
// field's current text colour.
quint32 TextBox::DisplayColor() const
{
    return m_hasForeColor ? m_foreColor : toBgr(editor()->palette().color(QPalette::Active, QPalette::Text));
}

void TextBox::setDisplayColor(quint32 bgr)
{
    m_foreColor = bgr & 0xFFFFFF;
    // A flag is needed because every value is a real colour, 0 being black.
    m_hasForeColor = true;
    applyColours();
}

void TextBox::setDisplayColor(const QColor& color)
{
    setDisplayColor(toBgr(color));
}

void TextBox::setForeColorFocus(quint32 bgr)
{
    m_foreFocus = bgr & 0xFFFFFF;
    m_hasForeFocus = true;
    applyColours();
}

void TextBox::setBackColorFocus(quint32 bgr)
{
    m_backFocus = bgr & 0xFFFFFF;
    applyColours();
}

// Red is in the lowest byte and blue in the third: 0x00FFFF has red 255, green 255 and blue 0,
// which is yellow. toBgr is the reverse and drops the alpha value.
QColor TextBox::toQColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 TextBox::toBgr(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

void TextBox::applyColours()
{
    QWidget* field = editor();
    if (!field)
        return;
    // Starting from the parent's palette each time makes the focus background disappear when the
    // focus goes, with no old colour to remember.
    QPalette palette = field->parentWidget() ? field->parentWidget()->palette() : field->palette();
    const QColor text = m_focused && m_hasForeFocus ? toQColor(m_foreFocus)
                        : m_hasForeColor            ? toQColor(m_foreColor)
                                                    : palette.color(QPalette::Active, QPalette::Text);
    // Inactive is set as well, so the colours stay when another window becomes active; a disabled
    // field keeps the palette's own.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, text);
        if (m_focused)
            palette.setColor(group, QPalette::Base, toQColor(m_backFocus));
    }
    field->setPalette(palette);
}

int TextBox::CaretPosition() const
{
    return m_plain ? m_plain->textCursor().position() : m_line->cursorPosition();
}

void TextBox::setCaretPosition(int position)
{
    if (m_plain) {
        QTextCursor cursor = m_plain->textCursor();
        // characterCount includes the closing paragraph mark, so "abc" counts 4 and the last valid
        // position is 3. setPosition does not accept a place beyond the end.
        cursor.setPosition(std::clamp(position, 0, m_plain->document()->characterCount() - 1));
        m_plain->setTextCursor(cursor);
    } else {
        m_line->setCursorPosition(std::clamp(position, 0, int(m_line->text().size())));
    }
}

void TextBox::InsertText(const QString& text)
{
    if (text.isEmpty())
        return;
    if (m_plain) {
        // A copy of the field's cursor: the field's own cursor, at the same place, moves on
        // behind the inserted text, and nothing is scrolled or laid out for hidden boxes.
        QTextCursor cursor = m_plain->textCursor();
        m_programmatic = true;
        cursor.insertText(normalised(text));
        m_programmatic = false;
        emit TextChanged();
        return;
    }
    // Taken off for the insertion, as in setEditorText, so the filter does not turn away the
    // program's own text.
    m_line->setValidator(nullptr);
    // insert would replace selected text; without a selection it only adds at the caret.
    m_line->deselect();
    m_line->insert(text);
    if (m_line->inputMask().isEmpty())
        m_line->setValidator(m_validator);
}

// The file is read before the box is touched, so when readText throws AppError the old text stays
// and the error goes to the caller.
void TextBox::LoadFile(const QString& path)
{
    setText(TextFile::readText(path));
}

// The multi-line text holds \n inside the box and is written with Windows line ends: "a\nb" goes
// out as "a\r\nb".
void TextBox::SaveFile(const QString& path) const
{
    QString text = Text();
    if (m_plain)
        text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    TextFile::writeAtomic(path, TextFile::encode(text));
}

void TextBox::setMultiLine(bool on)
{
    // A rebuild loses the caret and the undo history, so it happens only on a real change.
    if (on != isMultiLine())
        buildEditor(on);
}

void TextBox::setFormat(int format)
{
    m_format = format;
    // Format 2 brings a maximum length of 10, unless one was set before; the length stays when the
    // format changes later.
    if (format == 2 && m_maxLength == 0)
        setMaxLength(10);
    updateButton();
}

// Zero or a negative length lifts the limit. A multi-line field only stores the value, which takes
// effect if the box becomes single-line again. Text already in the box is not cut.
void TextBox::setMaxLength(int length)
{
    m_maxLength = std::max(0, length);
    if (m_line)
        applyMaxLength(m_line->text().size());
}

void TextBox::setMask(const QString& mask)
{
    if (!m_line) {
        m_mask = mask;
        return;
    }
    // Read before m_mask changes, because Text() uses the mask to tell an unfilled field from
    // typed text.
    const QString text = Text();
    m_mask = mask;
    setEditorText(text); // the mask admits digits only, so it takes the validator's place
    m_lastText = Text();
}

// The character only switches hiding on; the symbol shown is the style's own. A null character
// shows the text again, and a multi-line field merely stores the setting.
void TextBox::setPasswordChar(QChar c)
{
    m_passwordChar = c;
    if (m_line)
        m_line->setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

// Locks out the user only: typing, the pick list and the calendar are blocked, while setText still
// writes.
void TextBox::setLocked(bool locked)
{
    m_locked = locked;
    if (m_line)
        m_line->setReadOnly(locked);
    if (m_plain)
        m_plain->setReadOnly(locked);
}

void TextBox::setAlignment(int alignment)
{
    m_alignment = alignment;
    applyAlignment();
}

void TextBox::applyAlignment()
{
    // 1 is right, 2 is centred, and any other value is left.
    const Qt::Alignment horizontal = m_alignment == 1   ? Qt::AlignRight
                                     : m_alignment == 2 ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
    if (m_line)
        m_line->setAlignment(horizontal | Qt::AlignVCenter);
    if (m_plain) {
        // The document's option is changed and put back, so its other settings, such as wrapping,
        // are kept.
        QTextOption option = m_plain->document()->defaultTextOption();
        option.setAlignment(horizontal);
        m_plain->document()->setDefaultTextOption(option);
    }
}

void TextBox::setCaption(const QString& caption)
{
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
}

void TextBox::setCaptionWidth(int twips)
{
    // At 96 dpi a pixel is 15 twips, so 1500 twips give 100 pixels; the remainder is dropped and a
    // negative width becomes 0.
    m_caption->setFixedWidth(std::max(0, twips / 15));
}

void TextBox::setUnitDescr(const QString& unit)
{
    m_unit->setText(unit);
    m_unit->setVisible(!unit.isEmpty());
}

void TextBox::setUnitDescrWidth(int twips)
{
    m_unit->setFixedWidth(std::max(0, twips / 15));
}

void TextBox::setShowButton(bool show)
{
    m_showButton = show;
    updateButton();
}

void TextBox::setToolTipButton(const QString& tip)
{
    m_button->setToolTip(tip);
}

// Any one of the three reasons shows the button, so setShowButton(false) does not hide it while a
// list file is set.
void TextBox::updateButton()
{
    m_button->setVisible(m_showButton || !m_floskelDatei.isEmpty() || isDateBox());
}

void TextBox::setRefusedCharacters(const QString& chars)
{
    m_filter.setRefused(chars);
}

void TextBox::setRefuseUnencodable(bool on)
{
    m_filter.setRefuseUnencodable(on);
}

// The character must not be empty, since its first element is read; the callers here check that
// before the call.
void TextBox::refuse(const QString& character)
{
    InputFilter::showHint(editor(), character);
    emit inputRefused(character.at(0));
}

// The list file comes before the calendar, and ButtonClick is emitted only when the box has
// neither to open.
void TextBox::buttonClicked()
{
    if (!m_floskelDatei.isEmpty())
        openPickList();
    else if (isDateBox())
        openCalendar();
    else
        emit ButtonClick();
}

// The popup is shared with the calendar, so the object name tells which one is open; it must match
// the name given in openPickList. Null when the list is not open.
QListWidget* TextBox::pickList() const
{
    return m_popup ? m_popup->findChild<QListWidget*>(QStringLiteral("floskelListe")) : nullptr;
}

QCalendarWidget* TextBox::calendar() const
{
    return m_popup ? m_popup->findChild<QCalendarWidget*>(QStringLiteral("kalender")) : nullptr;
}

void TextBox::openPickList()
{
    if (m_locked || !isEnabled())
        return;
    QStringList entries;
    try {
        entries = TextFile::splitLines(TextFile::readText(m_floskelDatei));
    } catch (const AppError&) {
        // A missing or unreadable list file just offers nothing.
    }
    // The list and the calendar share m_popup, so opening one removes whichever was there before.
    delete m_popup;
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("floskelPopup"));
    m_popup->setAttribute(Qt::WA_DeleteOnClose);
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* title = new QLabel(m_floskelTitel, m_popup);
    title->setObjectName(QStringLiteral("floskelTitel"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* list = new QListWidget(m_popup);
    list->setObjectName(QStringLiteral("floskelListe"));
    list->addItems(entries);
    layout->addWidget(title);
    layout->addWidget(list);
    const auto pick = [this](QListWidgetItem* item) {
        // Copied before the popup closes, because closing it also marks the list and its items for
        // deletion.
        const QString text = item->text();
        if (m_popup)
            m_popup->close();
        putUserText(text);
    };
    connect(list, &QListWidget::itemClicked, this, pick);
    connect(list, &QListWidget::itemActivated, this, pick);
    QWidget* field = editor();
    // The popup is a window of its own and needs screen coordinates; it opens at the field's lower
    // left corner.
    m_popup->move(field->mapToGlobal(QPoint(0, field->height())));
    // Wide enough for the longest entry and the title, with room for the scroll bar.
    int widest = title->fontMetrics().horizontalAdvance(m_floskelTitel);
    for (const QString& entry : std::as_const(entries))
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(entry));
    const int chrome = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1)
                       + 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list)
                       + layout->contentsMargins().left() + layout->contentsMargins().right() + 8;
    // The widest of three: field and button together, 200, and the content. With a field of 150, a
    // button of 25, an entry of 120 and 40 for the frame, that is 175, 200 and 160, so 200.
    m_popup->resize(std::max({field->width() + m_button->width(), 200, widest + chrome}), 220);
    m_popup->show();
    list->setFocus();
}

void TextBox::openCalendar()
{
    if (m_locked || !isEnabled())
        return;
    // The box's date as every date of the program is read; without one, today.
    const QDate day = Numbers::parseDate(Text()).value_or(Clock::today());
    delete m_popup;
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("kalenderPopup"));
    m_popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* calendar = new QCalendarWidget(m_popup);
    calendar->setObjectName(QStringLiteral("kalender"));
    // Month and weekday names are German whatever language the system uses.
    calendar->setLocale(QLocale(QLocale::German, QLocale::Germany));
    calendar->setGridVisible(true);
    calendar->setSelectedDate(day);
    layout->addWidget(calendar);
    const auto pick = [this](QDate date) {
        if (m_popup)
            m_popup->close();
        putUserText(Numbers::formatDate(date));
    };
    connect(calendar, &QCalendarWidget::clicked, this, pick);
    connect(calendar, &QCalendarWidget::activated, this, pick);
    QWidget* field = editor();
    m_popup->move(field->mapToGlobal(QPoint(0, field->height())));
    m_popup->adjustSize();
    m_popup->show();
    calendar->setFocus();
}

// Replaces the whole text by a picked one. It is cut after filtering, so refused characters do not
// use up the length: with a maximum of 5 and ; refused, "ab;cdef" becomes "abcde". The cut has to
// be made here, since setText would raise the limit to fit a longer text.
void TextBox::putUserText(const QString& text)
{
    if (m_locked)
        return;
    QString first;
    QString clean = m_filter.filtered(normalised(text), &first);
    if (!first.isEmpty())
        refuse(first);
    if (m_line && m_maxLength > 0) // a pick is input like typing
        clean.truncate(m_maxLength);
    setText(clean);
}

// Watches the field's focus to switch the colours; the event is passed on, so the field still
// handles it.
bool TextBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor()) {
        if (event->type() == QEvent::FocusIn) {
            m_focused = true;
            applyColours();
        } else if (event->type() == QEvent::FocusOut) {
            m_focused = false;
            applyColours();
            // A popup taking the focus, such as the box's own list or calendar, does not count as
            // leaving the box.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                emit LostFocus();
        }
    }
    return QWidget::eventFilter(watched, event);
}
