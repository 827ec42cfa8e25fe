#pragma once

#include <QString>
#include <QValidator>

#include <optional>

class QWidget;

// Which characters a box takes from the keyboard, the clipboard or a drop. Data files are
// Windows-1252 text with ";" and TAB between fields and one record a line, so a box refuses
// what its file could not hold instead of storing something that comes back changed.
class InputFilter {
public:
    // Separators and other characters the box's file cannot store (e.g. ";\t").
    void setRefused(const QString& chars) { m_refused = chars; }
    const QString& refused() const { return m_refused; }
    // Characters Windows-1252 cannot hold; on by default.
    void setRefuseUnencodable(bool on) { m_unencodable = on; }
    // Line breaks (CR, LF) in one-line boxes and table cells.
    void setRefuseLineBreaks(bool on) { m_lineBreaks = on; }
    // Number boxes: a "." typed or pasted becomes the decimal comma, unless the new text has a
    // comma already (then its dots group the thousands: "1.234,5").
    void setDecimalComma(bool on) { m_decimalComma = on; }
    bool decimalComma() const { return m_decimalComma; }
    // The new part of an input with the decimal comma put in where it is on.
    QString withDecimalComma(const QString& added) const;
    // Text that arrives in one piece (pasted or dropped) keeps the separators and line breaks the
    // box refuses as a value entering a record cell from elsewhere does (";" becomes ",", TAB and
    // a line break a blank) instead of losing them; a separator typed alone is still refused.
    void setMapPastedSeparators(bool on) { m_mapPasted = on; }
    // text with the refused separators and line breaks mapped where that is on; else text.
    QString mappedPaste(const QString& text) const;

    // Length of the refused character at text[i] (2 for a surrogate pair), 0 if it is taken.
    int refusedAt(const QString& text, qsizetype i) const;
    // text without its refused characters; *first (if given) gets the first one dropped.
    // *pos (if given) is a position in text and is moved to the same place in the result.
    QString filtered(const QString& text, QString* first = nullptr, int* pos = nullptr) const;

    // "Das Zeichen „;“ kann hier nicht gespeichert werden."
    static QString hint(const QString& character);
    // Shows the hint as a tooltip below the widget.
    static void showHint(QWidget* at, const QString& character);

private:
    QString m_refused;
    bool m_unencodable = true;
    bool m_lineBreaks = false;
    bool m_decimalComma = false;
    bool m_mapPasted = false;
};

// Applies an InputFilter to what the user types or pastes into a QLineEdit: refused
// characters are dropped and reported through refused(). Only the new part of an edit is
// filtered: what the field held before (a text the program put there) stays as it is.
class RefusingValidator : public QValidator {
    Q_OBJECT
public:
    // parent is the line edit the validator serves.
    RefusingValidator(const InputFilter* filter, QObject* parent);
    // With a filter of its own (a table cell's editor, made for its column).
    RefusingValidator(const InputFilter& filter, QObject* parent);
    State validate(QString& input, int& pos) const override;

signals:
    void refused(const QString& character) const;

private:
    std::optional<InputFilter> m_own;
    const InputFilter* m_filter;
    QString m_held; // the field's text before the edit being validated
};
