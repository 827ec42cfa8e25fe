/*
 * Shows a GridModel in a QTableView and turns what the user does into signals for the window. The
 * model holds the data and the current row; view and model follow each other, with m_syncing
 * stopping one from echoing the other. Editing runs from EditCell through the delegate, which
 * builds the editor and hands text to commitCell, on to closeEditor and finishRow, which decide
 * when a row is done. Deletions in quick succession lock the model until the event loop runs
 * again. Callers count rows and columns from 1, Qt's indexes from 0, hence the many +1 and -1.
 */
#include "gui/widgets/Grid.h"

#include "base/util/AppError.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <utility>

// Editors for the cells: a line edit, or an editable drop-down list for type-64 columns.
// Keys pass the table's KeyPress first, so a window can discard Enter while a cell is open.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(Grid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // Const by Qt's interface, yet it changes the grid: it opens the edit session and records the
    // editor in m_openEditor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        m_grid->editorOpened(index);
        const int col = index.column() + 1;
        QLineEdit* line = nullptr;
        QWidget* editor = nullptr;
        if (m_grid->m_model->ColumnType(col) == 64) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr); // a typed text is stored as typed, not completed
            combo->setFrame(false);
            // Set just while ListOpening is emitted, so that AddListItem calls from a directly
            // connected handler fill this list; at other times AddListItem does nothing.
            m_grid->m_listTarget = combo;
            emit m_grid->ListOpening(col);
            m_grid->m_listTarget = nullptr;
            line = combo->lineEdit();
            editor = combo;
        } else {
            line = new QLineEdit(parent);
            line->setFrame(false);
            editor = line;
        }
        // The table's rules, with the decimal comma in a number column.
        InputFilter filter = m_grid->m_filter;
        // Set on a copy of the table's filter, so the comma rule of one column does not carry over
        // to the editors of others.
        filter.setDecimalComma(m_grid->m_decimalCommaKeys.contains(m_grid->m_model->ColumnKey(col)));
        auto* validator = new RefusingValidator(filter, line);
        line->setValidator(validator);
        Grid* grid = m_grid;
        // The grid is the context object, so the connection ends with it. The refused text must
        // hold at least one character; the first one goes out with inputRefused.
        QObject::connect(validator, &RefusingValidator::refused, grid, [grid, line](const QString& ch) {
            InputFilter::showHint(line, ch);
            emit grid->inputRefused(ch.at(0));
        });
        // Kept so that DeleteRow can commit the open cell and the destructor can detach its
        // validator.
        m_grid->m_openEditor = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        auto* combo = qobject_cast<QComboBox*>(editor);
        QLineEdit* line = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(editor);
        if (!line)
            return;
        // The cell's text goes in as it is; QLineEdit would run it through the validator,
        // which is meant for what the user types.
        const QValidator* validator = line->validator();
        line->setValidator(nullptr);
        if (combo) {
            // findText gives -1 for a text that is not in the list, which selects no entry. The
            // edit text is set afterwards because changing the index overwrites it.
            combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
            combo->setEditText(text);
        } else {
            line->setText(text);
        }
        line->setValidator(validator);
    }

    // Goes through commitCell instead of writing to the model passed in, because commitCell also
    // marks the row as changed and turns an AppError into a signal.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            m_grid->commitCell(index, combo->currentText());
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            m_grid->commitCell(index, line->text());
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected))
            return;
        // Selected rows are tinted, not inverted: a cell keeps its own text colour, so a high or
        // low value shows its colour in the current row too.
        const QVariant own = index.data(Qt::ForegroundRole);
        // Selected cells are painted from Highlight and HighlightedText, so the tint is put in
        // through these two roles. A cell without its own colour gets the normal Text colour.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor text =
                own.canConvert<QColor>() ? own.value<QColor>() : option->palette.color(group, QPalette::Text);
            // The tint is computed from the group's Highlight before this call replaces it.
            option->palette.setColor(group, QPalette::Highlight, selectionTint(option->palette, group));
            option->palette.setColor(group, QPalette::HighlightedText, text);
        }
    }

    static QColor selectionTint(const QPalette& palette, QPalette::ColorGroup group)
    {
        const QColor mark = palette.color(group, QPalette::Highlight);
        const QColor base = palette.color(group, QPalette::Base);
        const double share = group == QPalette::Active ? 0.28 : 0.18; // a quiet mark out of focus
        // Weighted mean, with 0.5 added so that the cut to int rounds. A mark of 0 on a base of
        // 255 gives 183.6 + 0.5, so 184, in focus and 209.1 + 0.5, so 209, out of focus.
        const auto mix = [share](int a, int b) { return int(a * share + b * (1 - share) + 0.5); };
        return QColor(mix(mark.red(), base.red()), mix(mark.green(), base.green()), mix(mark.blue(), base.blue()));
    }

    // Qt installs the delegate as event filter on the editors it opens, so keys arrive here before
    // the editor acts on them. A key that KeyPress discards is swallowed at once.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (m_grid->filterKey(key))
                return true;
            switch (key->key()) {
            case Qt::Key_Tab:
                // Commit comes before close: closing ends the edit and may finish the row, which
                // needs to know by then whether the cell changed.
                emit commitData(editor);
                emit closeEditor(editor, EditNextItem);
                return true;
            case Qt::Key_Backtab:
                emit commitData(editor);
                emit closeEditor(editor, EditPreviousItem);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                emit commitData(editor);
                emit closeEditor(editor, SubmitModelCache);
                return true;
            case Qt::Key_Escape:
                // No commitData, so the typed text is dropped. The revert hint is what closeEditor
                // later passes to finishRow as a cancel.
                emit closeEditor(editor, RevertModelCache);
                return true;
            default:
                break;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    Grid* m_grid;
};

Grid::Grid(GridModel& model, QWidget* parent) : QTableView(parent), m_model(&model), m_delegate(new GridDelegate(this))
{
    m_filter.setRefused(QStringLiteral(";\t"));
    m_filter.setRefuseLineBreaks(true);
    m_filter.setMapPastedSeparators(true);

    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers); // cells open through EditCell, from the window
    // With no cell open, TAB leaves the table for the next widget; inside an open cell the
    // delegate handles it.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setHorizontalScrollMode(ScrollPerPixel);
    // Fixed row heights: no per-row measuring, so long tables show at once.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Measured from the font in use at construction; a font set later does not change the row
    // height.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);

    // The view moves first, so a window handling the forwarded signal normally finds the view on
    // the new row already.
    connect(m_model, &GridModel::CurrentRowChanged, this, [this](int row) {
        syncViewToModel();
        emit CurrentRowChanged(row);
    });
    connect(m_model, &GridModel::columnsChanged, this, &Grid::applyColumns);
    // A reset leaves the view without a current index. This runs after the view's own reset
    // handling, which setModel connected earlier.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        syncViewToModel();
    });
    // Must follow setModel, which installs a new selection model; another model set later would
    // leave this connection on the old one.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { viewCurrentChanged(current); });
    connect(this, &QAbstractItemView::doubleClicked, this, &Grid::activate);
    // A table loaded before its view: show its columns and current row at once.
    applyColumns();
    syncViewToModel();
}

Grid::~Grid()
{
    // An open cell editor dies with the view's children, after this object's members: what
    // it commits or filters then must not reach the table or the window.
    m_delegate->blockSignals(true);
    // Looks up the line edit that carries the validator, which for a drop-down list is the inner
    // one. With no editor open the casts give null and nothing happens.
    QLineEdit* line = qobject_cast<QLineEdit*>(m_openEditor.data());
    if (auto* combo = qobject_cast<QComboBox*>(m_openEditor.data()))
        line = combo->lineEdit();
    if (line)
        line->setValidator(nullptr);
}

void Grid::setDisplayOptions(bool on)
{
    setShowGrid(on);
    setAlternatingRowColors(on);
}

// Locks the model and the painting of the widget together. When a window calls this during a run
// of deletions, the cleared flag makes the pending endDeleteRun leave the window's lock alone.
void Grid::LockRedraw(bool lock)
{
    m_deleteRunLocked = false; // the caller owns the lock from here
    m_model->LockRedraw(lock);
    setUpdatesEnabled(!lock);
}

void Grid::RefreshGrid()
{
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void Grid::AddColumn(const QString& key, const QString& caption, int widthTwips, int align, bool visible, int type)
{
    m_model->AddColumn(key, caption, widthTwips, align, visible, type);
}

// columnNumber gives 0 for an unknown key, as real columns start at 1. BeginNewRow catches the
// AppError and reports it as a signal; the getters in the header pass it on to their caller.
int Grid::keyColumn(const QString& key) const
{
    const int col = m_model->columnNumber(key);
    if (col == 0)
        throw AppError(AppError::OutOfRange);
    return col;
}

void Grid::applyColumns()
{
    if (m_model->isLocked())
        return;
    QHeaderView* header = horizontalHeader();
    // Bounded by both counts, so no section is touched that the header lacks. A width of 1500
    // twips gives 100 pixels, or 120 if the caption needs 120; the widened size is not written
    // back to the model.
    for (int c = 1; c <= m_model->ColumnCount() && c <= header->count(); ++c) {
        const GridModel::Column& column = m_model->column(c);
        setColumnHidden(c - 1, !column.visible);
        // A column is never narrower than its head, so every caption reads whole, also a name
        // the user chose in the settings.
        if (column.visible)
            header->resizeSection(c - 1, std::max(column.widthTwips / 15, header->sectionSizeHint(c - 1)));
    }
}

// The direction from model to view. It does nothing while the model is changing or locked, when
// the view's rows need not match the model's.
void Grid::syncViewToModel()
{
    if (m_syncing || m_model->isChanging() || m_model->isLocked())
        return;
    const int row = m_model->CurrentRow();
    const QModelIndex current = currentIndex();
    // Row 0 means the model has no current row, so selection and current index both go.
    if (row == 0) {
        if (current.isValid()) {
            m_syncing = true;
            selectionModel()->clear();
            m_syncing = false;
        }
        return;
    }
    // Already on that row: going on would run ClearAndSelect and shrink a selection of several
    // rows to one.
    if (current.isValid() && current.row() == row - 1)
        return;
    // Keeps the current column if it is visible, otherwise takes the first visible one, and column
    // 0 when all are hidden.
    int col = current.isValid() && !isColumnHidden(current.column()) ? current.column() : -1;
    for (int c = 0; col < 0 && c < m_model->ColumnCount(); ++c)
        if (!isColumnHidden(c))
            col = c;
    if (col < 0)
        col = 0;
    const QModelIndex target = m_model->index(row - 1, col);
    m_syncing = true;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
    scrollTo(target);
}

// The direction from view to model. An invalid current index is ignored, so clearing the view's
// selection does not clear the model's current row.
void Grid::viewCurrentChanged(const QModelIndex&)
{
    if (m_syncing || m_model->isChanging() || m_model->isLocked())
        return;
    // Read it afresh: a handler of the editor that just closed may have re-sorted the rows.
    const QModelIndex current = selectionModel()->currentIndex();
    if (!current.isValid())
        return;
    // While this is set, a CurrentRowChanged raised by setCurrentRow still reaches the window but
    // does not move the view again.
    m_syncing = true;
    m_model->setCurrentRow(current.row() + 1);
    m_syncing = false;
}

void Grid::activate(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Taken before the first signal, because a CellActivated handler may change the table;
    // RowOpened then gets the same numbers.
    const int row = index.row() + 1;
    const int col = index.column() + 1;
    emit CellActivated(row, col);
    emit RowOpened(row, col);
}

// Counts distinct rows even where selection ranges overlap, by walking them in order of their top
// row. Ranges 0-3 and 2-5 give 4 rows, then start at 4 and add 2, so 6. A range inside an earlier
// one adds nothing.
int Grid::SelectedCount() const
{
    std::vector<std::pair<int, int>> spans;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        spans.emplace_back(range.top(), range.bottom());
    std::sort(spans.begin(), spans.end());
    int count = 0;
    int covered = -1; // last row counted
    for (const auto& [top, bottom] : spans) {
        const int from = std::max(top, covered + 1);
        if (bottom >= from)
            count += bottom - from + 1;
        covered = std::max(covered, bottom);
    }
    return count;
}

void Grid::DeleteRow()
{
    try {
        if (state() == EditingState && m_openEditor) { // the typed cell counts before the row goes
            // A copy, since closeEditor sets m_openEditor to null.
            QWidget* editor = m_openEditor;
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
        }
        QList<int> rows;
        if (!m_model->isLocked()) // a locked view's selection is out of date
            for (const QItemSelectionRange& range : selectionModel()->selection())
                for (int r = range.top(); r <= range.bottom(); ++r)
                    rows.append(r + 1);
        // Used when nothing is selected, and on a locked table, where the selection was not read.
        if (rows.isEmpty() && m_model->CurrentRow() > 0)
            rows.append(m_model->CurrentRow());
        if (rows.isEmpty())
            return;
        if (!m_model->isLocked()) {
            // The view spends time in proportion to the table on every removed row, so a run
            // of deletions would take quadratic time: lock from the second one on and show the
            // outcome once, when control is back in the event loop.
            if (m_deletedThisTurn) {
                // Locks the model directly because Grid::LockRedraw would clear m_deleteRunLocked,
                // the mark that this run owns the lock and has to release it.
                m_model->LockRedraw(true);
                setUpdatesEnabled(false);
                m_deleteRunLocked = true;
            } else {
                // For three calls in one turn, the first deletes with the view live and starts the
                // timer, the second takes the lock, and the third finds the table locked and
                // deletes the current row. The timer then unlocks.
                m_deletedThisTurn = true;
                QTimer::singleShot(0, this, [this] {
                    m_deletedThisTurn = false;
                    endDeleteRun();
                });
            }
        }
        m_model->removeRowsAt(rows);
        // Still inside the try, so an AppError thrown by a directly connected handler is reported
        // as DeleteRowFailed too, although the rows are gone.
        emit RowsDeleted();
    } catch (const AppError& e) {
        emit DeleteRowFailed(e.number(), e.description());
    }
}

// Releases the lock if the run of deletions took it, and leaves a window's own lock in place.
// Called by the timer and by EditCell.
void Grid::endDeleteRun()
{
    if (m_deleteRunLocked)
        LockRedraw(false);
}

void Grid::setCellEditing(bool on)
{
    m_model->setCellEditing(on);
}

void Grid::BeginNewRow(const QString& key)
{
    try {
        // Resolved before the row is added, so an unknown key leaves no empty row behind.
        const int col = keyColumn(key);
        // A row begun earlier and not yet finished is used again, so a second call opens another
        // cell in it. The persistent index follows the row when others are removed or it moves.
        if (!m_newRow.isValid()) {
            const int row = m_model->AddRow(QString());
            m_newRow = QPersistentModelIndex(m_model->index(row - 1, 0));
        }
        const int row = m_newRow.row() + 1;
        m_model->setCurrentRow(row);
        EditCell(row, col);
    } catch (const AppError& e) {
        emit AddRowFailed(e.number(), e.description());
    }
}

bool Grid::EditCell(int row, int col)
{
    // A view locked by a run of deletions is out of step with the model, so the run is ended
    // before a cell is opened.
    endDeleteRun();
    if (!CellEditing() || row < 1 || row > RowCount() || col < 1 || col > ColumnCount())
        return false;
    const QModelIndex target = m_model->index(row - 1, col - 1);
    if (currentIndex() != target)
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
    // AllEditTriggers forces the editor open in spite of the NoEditTriggers set in the
    // constructor. The result is false if Qt opens none.
    return edit(target, AllEditTriggers, nullptr);
}

void Grid::AddListItem(const QString& text)
{
    if (m_listTarget)
        m_listTarget->addItem(text);
}

// Anchors the session to the row's first cell by a persistent index. On a TAB move closeEditor has
// already taken the old session out, so a new one starts here and the two are merged afterwards.
void Grid::editorOpened(const QModelIndex& index)
{
    if (!m_session.row.isValid())
        m_session = Session{QPersistentModelIndex(m_model->index(index.row(), 0)), false};
}

void Grid::commitCell(const QModelIndex& index, const QString& text)
{
    // Decided before the text is written and used to choose the failure signal: AddRowFailed for a
    // begun row, SaveRowFailed for others.
    const bool isNew = m_newRow.isValid() && m_newRow.row() == index.row();
    try {
        const int row = index.row() + 1;
        const int col = index.column() + 1;
        // Unchanged text leaves the row unmarked, so opening a cell and leaving it again causes no
        // RowEdited.
        if (m_model->CellText(row, col) == text)
            return;
        m_model->setCellText(row, col, text);
        if (m_session.row.isValid() && m_session.row.row() == index.row())
            m_session.dirty = true;
    } catch (const AppError& e) {
        if (isNew)
            emit AddRowFailed(e.number(), e.description());
        else
            emit SaveRowFailed(e.number(), e.description());
    }
}

void Grid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Taken out before the base call, which on a TAB move opens the next cell and with it a new
    // session.
    const Session previous = std::exchange(m_session, Session{});
    const int previousRow = previous.row.isValid() ? previous.row.row() : -1;
    // TAB past the last cell ends the row instead of wrapping to the next one (or, in a
    // table of one row, back to its first cell).
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
        const bool forward = hint == QAbstractItemDelegate::EditNextItem;
        const QModelIndex here = currentIndex();
        const QModelIndex next = moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier);
        const QHeaderView* header = horizontalHeader();
        // Onward means the same row and further along in the order shown on screen. From the last
        // cell of row 2 the next one lies in row 3; in a table of one row it is the first cell,
        // whose position is lower. Both fail the test.
        const bool onward = next.isValid() && here.isValid() && next.row() == previousRow
                            && (forward ? header->visualIndex(next.column()) > header->visualIndex(here.column())
                                        : header->visualIndex(next.column()) < header->visualIndex(here.column()));
        if (!onward)
            hint = QAbstractItemDelegate::SubmitModelCache;
    }
    // Cleared before the base call, because createEditor stores the next cell's editor here during
    // it.
    m_openEditor = nullptr;
    QTableView::closeEditor(editor, hint);
    // The next cell of the same row is open, so the row is not finished. A change made in an
    // earlier cell must survive in the merged dirty flag.
    if (previous.row.isValid() && state() == EditingState && currentIndex().row() == previous.row.row()) {
        m_session.row = previous.row; // still in the same row
        m_session.dirty = m_session.dirty || previous.dirty;
        return;
    }
    finishRow(previous, hint == QAbstractItemDelegate::RevertModelCache);
}

// Reports the end of a row once the user has left it. Esc matters for a begun row, which is
// removed even if some of its cells were stored; in an existing row it drops the open cell, and
// earlier changes are still reported.
void Grid::finishRow(const Session& session, bool cancelled)
{
    if (!session.row.isValid())
        return;
    const bool isNew = m_newRow.isValid() && m_newRow.row() == session.row.row();
    try {
        if (isNew) {
            // Reset before the row is removed or reported, so that a RowAdded handler calling
            // BeginNewRow gets a fresh row.
            m_newRow = QPersistentModelIndex();
            if (cancelled)
                m_model->removeRowAt(session.row.row() + 1);
            else
                emit RowAdded(session.row.row() + 1);
        } else if (session.dirty) {
            emit RowEdited(session.row.row() + 1);
            if (session.row.isValid()) // a handler may have re-sorted the rows
                emit RowSaved(session.row.row() + 1);
        }
    } catch (const AppError& e) {
        if (isNew)
            emit AddRowFailed(e.number(), e.description());
        else
            emit SaveRowFailed(e.number(), e.description());
    }
}

// Gives -1 for keys without text, such as the arrows, which are therefore not offered to KeyPress.
// Other keys give their first UTF-16 unit, so "a" gives 97.
int Grid::keyCode(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Backspace:
        return 8;
    default:
        break;
    }
    const QString text = event->text();
    return text.isEmpty() ? -1 : text.at(0).unicode();
}

bool Grid::filterKey(QKeyEvent* event)
{
    const int code = keyCode(event);
    if (code < 0)
        return false;
    int key = code;
    // The handler answers through the reference, which is read right after the emit, so it must be
    // connected directly. A changed value other than 0 has no effect.
    emit KeyPress(key);
    return key == 0;
}

void Grid::keyPressEvent(QKeyEvent* event)
{
    if (filterKey(event)) {
        event->accept();
        return;
    }
    // With no cell open, Enter acts like a double click; in an open cell the delegate handles it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState
        && currentIndex().isValid()) {
        activate(currentIndex());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool Grid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        // Filled in by the CellToolTip handler. When it stays empty, a tip still showing from
        // another cell is hidden.
        QString text;
        if (index.isValid())
            emit CellToolTip(index.row() + 1, index.column() + 1, text);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        // Handled either way, so Qt does not go on to show a tooltip from the model.
        return true;
    }
    return QTableView::viewportEvent(event);
}
