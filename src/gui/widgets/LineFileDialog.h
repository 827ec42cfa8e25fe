#pragma once

#include "base/core/RecordSet.h"
#include "gui/widgets/DialogFrame.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QPushButton;
class TextBox;

// A dialog that shows one record of the record set: a labelled box for every line of its file,
// one under the other in file order (a check box for a flag line), the banner and the gradient
// footer with "&Okay". It shows the record as the record set holds it when it is made; "&Okay"
// checks and writes it through the record set and closes the dialog, Esc
// and the close box close it without writing. A write that fails is reported and the dialog
// stays open, so nothing typed is lost.
class LineFileDialog : public DialogFrame {
    Q_OBJECT
public:
    LineFileDialog(RecordSet& records, RecordSet::File file, QWidget* parent = nullptr);

    const LineFile::Layout& layout() const { return RecordSet::layout(m_file); }
    QString path() const { return RecordSet::path(m_file); }

    // 1-based line of the file; null for another line or a flag line.
    TextBox* box(int line) const;
    QCheckBox* checkBox(int line) const;

    // The values in file order, as they will be written.
    virtual QStringList werte() const;
    virtual void setWerte(const QStringList& values);

    // The values of a record's controls, one a line in file order (a TextBox's text, a check
    // box's flag text), and back: these dialogs and the personal-data tab share them.
    static QStringList fieldValues(const QList<QWidget*>& fields);
    static void setFieldValues(const QList<QWidget*>& fields, const QStringList& values);

    QPushButton* Command1 = nullptr; // "&Okay"

protected:
    // Lays the boxes out; lines named in separatorsBefore get a thin line above them, lines in
    // narrow a short box. Called once by the derived dialog's constructor.
    void buildBoxes(int labelWidthTwips, const QList<int>& separatorsBefore, const QList<int>& narrow);

    // The record set's record into the boxes; a file that was damaged or short when it was read
    // is reported in the error window, and the boxes show what was read.
    void dateiLaden();
    // Writes the file and closes the dialog; false (and reported) when nothing was written.
    bool dateiSpeichern();

private:
    RecordSet& m_records;
    RecordSet::File m_file;
    QList<QWidget*> m_fields; // per line: TextBox or QCheckBox
};
