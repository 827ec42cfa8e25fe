/*
 * Moves one table row into text boxes and back, with the row's own rules supplied as functions in
 * the Layout. A derived dialog first calls setBoxes() and buildButtons(); only then may the caller
 * use setMode(), leeren() or fuellen(). fuellen() remembers the row and the texts it showed, and
 * editRow() compares against them to write only what changed. Both writing routines report a
 * failure and close the dialog only on success.
 */
#include "gui/entry/RowDialog.h"

#include "base/core/GridModel.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/TextBox.h"

#include <QKeyEvent>
#include <QPushButton>

RowDialog::RowDialog(GridModel* table, const Layout& layout, QWidget* parent)
    : DialogFrame(parent, true, true), m_table(table), m_layout(layout)
{
}

void RowDialog::setBoxes(const QList<TextBox*>& boxes)
{
    m_boxes = boxes;
    // The key events go to the editor inside the box, so the filter has to sit there and not on
    // the box.
    for (TextBox* box : std::as_const(m_boxes))
        box->editor()->installEventFilter(this);
}

void RowDialog::buildButtons(int confirmX)
{
    Command2 = placeFooterButton(QStringLiteral("&Zurück"), QStringLiteral("Command2"), 240, false);
    Command1 = placeFooterButton(QStringLiteral("&Eintragen"), QStringLiteral("Command1"), confirmX, true);
    Command3 = placeFooterButton(QStringLiteral("&Editieren"), QStringLiteral("Command3"), confirmX, true);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

TextBox* RowDialog::box(int field) const
{
    return field >= 1 && field <= m_boxes.size() ? m_boxes.at(field - 1) : nullptr;
}

void RowDialog::setMode(bool editMode)
{
    Command3->setVisible(editMode);
    Command1->setVisible(!editMode);
    TextBox* date = box(1);
    const QString day = date->Text();
    // With a limit of 10, "05.03.2024 08:15" becomes "05.03.2024". Edit mode leaves the text
    // alone, because a cut would look like a change by the user and be written back.
    if (!editMode && day.size() > date->maxLength())
        date->setText(day.left(date->maxLength()));
}

bool RowDialog::editMode() const
{
    // Asks for the explicit hide, not isVisible(), which would be false for both buttons until the
    // dialog itself is shown.
    return !Command3->isHidden();
}

void RowDialog::leeren()
{
    for (TextBox* b : std::as_const(m_boxes))
        b->setText(QString());
    // Row 0 matches no table row, so an edit after emptying writes every field.
    m_filledRow = 0;
    m_shown.clear();
}

void RowDialog::fuellen(int row)
{
    // Leaves the boxes and the remembered row as they were.
    if (!m_table || row < 1 || row > m_table->RowCount())
        return;
    m_shown.clear();
    for (int field = 1; field <= m_layout.fieldCount; ++field) {
        box(field)->setText(m_layout.boxText(*m_table, row, field));
        // Reads the text back from the box, since the box may hold it differently than it was
        // given; editRow() must compare like with like.
        m_shown << box(field)->Text();
    }
    m_filledRow = row;
}

QStringList RowDialog::felder() const
{
    QStringList fields;
    fields.reserve(m_layout.fieldCount);
    for (int field = 1; field <= m_layout.fieldCount; ++field)
        fields << m_layout.field(box(field)->Text(), field);
    return fields;
}

void RowDialog::addRow()
{
    // Without a table there is nothing to write, and the dialog counts as done and closes.
    const bool done = !m_table
                      || guarded(
                          [this] {
                              m_table->AddRow(m_layout.join(felder()), 1);
                              m_table->setCurrentRow(1);
                              rowWritten(1);
                          },
                          ReportKind::Window, this);
    if (done)
        accept();
}

void RowDialog::editRow()
{
    const int row = m_table ? m_table->CurrentRow() : 0;
    bool done = true;
    // Without a current row there is nothing to overwrite; the dialog just closes.
    if (row >= 1 && row <= m_table->RowCount()) {
        done = guarded(
            [&] {
                // All fields are converted before the first cell changes.
                const QStringList fields = felder();
                // A field the user left alone keeps its cell byte for byte, surplus fields included.
                const bool filled = row == m_filledRow && m_shown.size() == m_layout.fieldCount;
                // The comparison counts only if fuellen() showed this very row; otherwise all
                // fields are written. If only box 3 differs from m_shown.at(2), only cell 3 is
                // set. Fields beyond the table's columns are skipped.
                for (int field = 1; field <= m_layout.fieldCount && field <= m_table->ColumnCount(); ++field)
                    if (!filled || box(field)->Text() != m_shown.at(field - 1))
                        m_table->setCellText(row, field, fields.at(field - 1));
                rowWritten(row);
            },
            ReportKind::Window, this);
    }
    if (done)
        accept();
}

bool RowDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Esc closes the dialog from every box, the note included.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Esc counts, and only while escapeCloses() allows it. Returning true keeps
        // the key from the editor as well.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && escapeCloses()) {
            reject();
            return true;
        }
    }
    return DialogFrame::eventFilter(watched, event);
}
