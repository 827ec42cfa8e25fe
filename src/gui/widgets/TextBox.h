#pragma once

#include "gui/widgets/InputFilter.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QFrame;
class QListWidget;
class QCalendarWidget;
class RefusingValidator;

// The text boxes' library-wide settings.
class TextBoxSettings {
public:
    static TextBoxSettings& instance();
    // The date boxes' format as Datumsformat_setzen sets it. The boxes read and write their
    // dates through Numbers, German "dd.MM.yyyy" only: this names it and changes nothing.
    QString DateFormat = QStringLiteral("dd.MM.yyyy");
};

// Sets the date boxes' format to day.month.year with four-digit years.
void Datumsformat_setzen();

// The program's entry field: caption on the left, a one-line or multi-line field, a unit on
// the right and a button at the right edge. The button opens the pick list (FloskelDatei, one
// entry a line, read when it opens), or the calendar on date boxes, or else reports ButtonClick.
//
// A box shows and keeps whatever text the program gives it; its input rules (maximum length,
// refused characters, mask) apply to what the user types or pastes.
//
// Text of multi-line boxes has "\n" line breaks (a written CR LF or lone CR becomes one);
// LoadFile and SaveFile turn them into CR LF in the file. TextChanged is reported only when the
// text really changed. Typed or pasted characters that the box cannot store are dropped with a
// short hint and inputRefused: by default everything Windows-1252 cannot hold, in one-line
// boxes line breaks too, plus whatever setRefusedCharacters names.
class TextBox : public QWidget {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);
    ~TextBox() override;

    QString Text() const;
    void setText(const QString& text);

    QString FloskelTitel() const { return m_floskelTitel; }
    void setFloskelTitel(const QString& title);
    QString FloskelDatei() const { return m_floskelDatei; }
    void setFloskelDatei(const QString& path);

    // Text colour outside the focus; an integer is &H00BBGGRR.
    quint32 DisplayColor() const;
    void setDisplayColor(quint32 bgr);
    void setDisplayColor(const QColor& color);

    int CaretPosition() const;
    void setCaretPosition(int position);
    // Inserts at the caret; the caret then stands after the inserted text.
    void InsertText(const QString& text);

    // Whole text from or into a Windows-1252 file; throws AppError. SaveFile replaces the
    // file atomically.
    void LoadFile(const QString& path);
    void SaveFile(const QString& path) const;

    // Design settings.
    void setMultiLine(bool on);
    bool isMultiLine() const { return m_plain != nullptr; }
    // 2 = date box: calendar button (the calendar opens on the box's date and writes the day
    // picked, both as Numbers reads and writes dates), at most 10 characters.
    void setFormat(int format);
    int format() const { return m_format; }
    bool isDateBox() const { return m_format == 2; }
    void setMaxLength(int length);
    int maxLength() const { return m_maxLength; }
    // "##:##": two digits, a colon, two digits; an empty masked box gives "".
    void setMask(const QString& mask);
    QString mask() const { return m_mask; }
    void setPasswordChar(QChar c);
    void setLocked(bool locked);
    // 0 left, 1 right, 2 centred.
    void setAlignment(int alignment);
    void setCaption(const QString& caption);
    void setCaptionWidth(int twips);
    void setUnitDescr(const QString& unit);
    void setUnitDescrWidth(int twips);
    void setShowButton(bool show);
    void setToolTipButton(const QString& tip);
    void setForeColorFocus(quint32 bgr);
    void setBackColorFocus(quint32 bgr);
    quint32 backColorFocus() const { return m_backFocus; }

    // Input safety.
    void setRefusedCharacters(const QString& chars);
    QString refusedCharacters() const { return m_filter.refused(); }
    void setRefuseUnencodable(bool on);
    // A "." typed or pasted becomes "," (number boxes; see InputFilter::setDecimalComma).
    void setDecimalComma(bool on) { m_filter.setDecimalComma(on); }

    QLineEdit* lineEdit() const { return m_line; }
    QPlainTextEdit* textEdit() const { return m_plain; }
    QWidget* editor() const;
    QToolButton* button() const { return m_button; }
    // The open pick list or calendar (null when none is open).
    QListWidget* pickList() const;
    QCalendarWidget* calendar() const;

    static QColor toQColor(quint32 bgr);
    static quint32 toBgr(const QColor& color);

signals:
    void TextChanged();
    void ButtonClick();
    void LostFocus();
    void inputRefused(QChar c);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TextBoxPlainEdit;
    void buildEditor(bool multiLine);
    void applyColours();
    void applyAlignment();
    void updateButton();
    void buttonClicked();
    void openPickList();
    void openCalendar();
    void putUserText(const QString& text); // a pick from the list or calendar
    void editorChanged();
    void refuse(const QString& character);
    void setEditorText(const QString& text);
    bool fitsMask(const QString& text) const;
    QString qtInputMask() const;
    void applyMaxLength(qsizetype held);
    QString normalised(const QString& text) const;

    QLabel* m_caption;
    QLabel* m_unit;
    QToolButton* m_button;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    RefusingValidator* m_validator = nullptr;
    QPointer<QFrame> m_popup;
    InputFilter m_filter;

    QString m_floskelTitel;
    QString m_floskelDatei;
    QString m_lastText; // one-line boxes: the text last reported
    QString m_mask;
    QChar m_passwordChar;
    int m_format = 0;
    int m_maxLength = 0;
    int m_alignment = 0;
    bool m_locked = false;
    bool m_showButton = false;
    bool m_programmatic = false;
    bool m_focused = false;
    quint32 m_foreColor = 0;
    bool m_hasForeColor = false;
    quint32 m_foreFocus = 0;
    bool m_hasForeFocus = false;
    quint32 m_backFocus = 8454143; // light yellow
};
