#pragma once

#include "base/util/AppError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Line files: one value a line in a fixed order, Windows-1252, CR LF after every line, written
// whole by the one window that owns the file (hausarzt.dat, notfallperson.dat, person.dat, ...).
// Only the first record, the first N lines, is read: a file that holds the record twice does
// not run the two into one.
namespace LineFile {

struct Field {
    QString name;      // the box that shows the line ("docVorname")
    QString label;     // its caption on screen ("Vorname:"); messages use it without the colon
    bool flag = false; // number text (" 0 ", " 1 ") of a check box
};

struct Layout {
    QString fileName; // in the data folder
    QList<Field> fields;
    // Readable by its owner only (mode 0600), also while it is being written.
    bool ownerOnly = false;

    int lines() const { return int(fields.size()); }
    QString path() const;
    QStringList names() const;
};

struct Record {
    QStringList values;  // always one per line of the layout; what the file lacks is empty
    bool exists = false; // a missing file is no failure: the record is empty
    int linesRead = 0;   // lines of the record that the file held
    // The first problem met: 62 when the file ends inside the record, 13 for a flag line that
    // is no number (the line's value stays empty, the lines after it are still read), or the
    // failure to read the file at all.
    std::optional<AppError> error;
    // The file exists but could not be read: it is not written back in this run.
    bool readFailed = false;
};

// Reads the first record. Never throws.
Record laden(const QString& path, const Layout& layout);
Record laden(const Layout& layout);

// " 1 " or " 0 ".
QString flagText(bool on);
// The whole number of a flag line, blanks around it ignored; none when it is no number.
std::optional<int> flagValue(const QString& line);

// The value as one line of the file: every kind of line break becomes a blank.
QString oneLine(const QString& value);
// The value as one cell of a record file, for text that reaches a table row from elsewhere
// (a line file, the program): line breaks and TAB become blanks, ";" becomes ",". A ";" or
// TAB would split the cell and move every later field of the row; a comma keeps a list
// ("Dr. Müller; Internist") readable where a blank would run its parts together.
QString oneCell(const QString& value);

// German text naming the first value that cannot be stored as it is (a character
// Windows-1252 cannot hold, a flag that is no number), "" when the record can be written.
QString invalidFieldMessage(const Layout& layout, const QStringList& values);

// The values as a write leaves them in the file and a read gives them back: one per line of
// the layout (missing ones empty, surplus ones dropped), every line break made a blank.
QStringList storedValues(const Layout& layout, const QStringList& values);

// The record as the file holds it: storedValues, CR LF after every line, Windows-1252.
QByteArray encodeRecord(const Layout& layout, const QStringList& values);

// Checks every value, then replaces the file whole and atomically (mode 0600 when the layout
// asks for it). Throws AppError 5 with invalidFieldMessage's text before anything is written,
// 55 when the file could not be read in this run, and the write's own errors; on any failure
// the old file stays as it was.
void speichern(const QString& path, const Layout& layout, const QStringList& values);
void speichern(const Layout& layout, const QStringList& values);

} // namespace LineFile
