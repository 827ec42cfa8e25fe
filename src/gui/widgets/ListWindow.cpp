/*
 * Shows one table of the data store in an editable grid under a toolbar and writes the table's
 * file after changes. Added, saved and deleted rows reach listeSpeichern through the grid's
 * signals, and the save and close keys call it directly. There are two ways out: the close key
 * saves first and stays open if that fails, while Esc goes through closeWithoutWriting. The
 * constructor only builds the window; the rows are loaded by listeLaden.
 */
#include "gui/widgets/ListWindow.h"

#include "gui/widgets/Fehler.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Grid.h"
#include "gui/widgets/TableFile.h"

#include <QAction>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

ListWindow::ListWindow(DataStore& store, DataStore::Table table, QWidget* parent, bool banner)
    : DialogFrame(parent, banner, false), m_store(store), m_table(table)
{
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Coolbar1 = new QToolBar(body());
    Coolbar1->setObjectName(QStringLiteral("Coolbar1"));
    Coolbar1->setMovable(false);
    Coolbar1->setFixedHeight(twips(420));
    Coolbar1->setIconSize(QSize(twips(300), twips(300)));
    QStyle* s = style();
    addKey(QStringLiteral("save_grid"), QStringLiteral("Datensatz speichern"),
           s->standardIcon(QStyle::SP_DialogSaveButton));
    Coolbar1->addSeparator();
    addKey(QStringLiteral("neu_grid"), QStringLiteral("Datensatz hinzufügen"), s->standardIcon(QStyle::SP_FileIcon));
    addKey(QStringLiteral("grid_edit"), QStringLiteral("Datensatz bearbeiten"),
           s->standardIcon(QStyle::SP_FileDialogDetailedView));
    addKey(QStringLiteral("grid_weg"), QStringLiteral("Datensatz löschen"), s->standardIcon(QStyle::SP_TrashIcon));
    Coolbar1->addSeparator();
    addKey(QStringLiteral("schlie_bar"), QStringLiteral("Fenster schließen"),
           s->standardIcon(QStyle::SP_DialogCloseButton));
    column->addWidget(Coolbar1);

    auto* area = new QWidget(body());
    auto* inner = new QVBoxLayout(area);
    inner->setContentsMargins(twips(120), twips(120), twips(120), twips(120));
    inner->setSpacing(twips(30));
    Label1 = new QLabel(area);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    QPalette blue = Label1->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label1->setPalette(blue);
    Label1->setFixedHeight(twips(255));
    // Hidden but keeping its room, so the table does not jump when the hint shows.
    QSizePolicy keep = Label1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    Label1->setSizePolicy(keep);
    Label1->hide();
    inner->addWidget(Label1);
    // The grid is given the store's own model, which is why listeSpeichern can save from the store
    // without collecting anything from the grid.
    Grid1 = new Grid(store.model(table), area);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    inner->addWidget(Grid1, 1);
    column->addWidget(area, 1);

    // The hint set by the "neu_grid" key has done its job once the row is in. After a failed add
    // it stays, since AddRowFailed does not touch it.
    connect(Grid1, &Grid::RowAdded, this, [this] {
        Label1->hide();
        Label1->clear();
        listeSpeichern();
    });
    connect(Grid1, &Grid::RowSaved, this, [this] { listeSpeichern(); });
    connect(Grid1, &Grid::RowsDeleted, this, [this] { listeSpeichern(); });
    // Builds a slot for each failure signal. The first line is captured by value because the slot
    // runs long after the constructor's locals are gone. Number 7 with description "x" is shown as
    // that line followed by "7 x".
    const auto failed = [this](const QString& first) {
        return [this, first](int number, const QString& description) {
            Dialogs::instance().message(
                this, Dialogs::Critical, QStringLiteral("Fehler!"),
                first + QStringLiteral("\n") + QString::number(number) + QLatin1Char(' ') + description, Dialogs::Ok);
        };
    };
    connect(Grid1, &Grid::AddRowFailed, this, failed(QStringLiteral("Fehler beim Hinzufügen der neuen Datenzeile")));
    connect(Grid1, &Grid::SaveRowFailed, this, failed(QStringLiteral("Fehler beim Speichern der Datenzeile")));
    connect(Grid1, &Grid::DeleteRowFailed, this, failed(QStringLiteral("Fehler beim Löschen der Datenzeile")));
    // The key comes by reference, and setting it to 0 takes it away from the grid. For Esc (27)
    // this happens before the window closes. Enter (13) is swallowed only in edit state 1 and
    // otherwise passes unchanged.
    connect(Grid1, &Grid::KeyPress, this, [this](int& key) {
        if (key == 27) {
            key = 0;
            closeWithoutWriting();
        } else if (key == 13 && Grid1->EditState() == 1) {
            key = 0; // the user moves on with TAB
        }
    });
    connect(Grid1, &Grid::ListOpening, this, [this](int col) { listeOeffnen(col); });
    connect(Grid1, &Grid::CellActivated, this, [this](int row, int col) { Grid1->EditCell(row, col); });
    connect(Grid1, &Grid::CellToolTip, this, [this](int row, int col, QString& text) {
        if (Grid1->CellText(row, col).isEmpty())
            return;
        // The type is a set of bits tested in a fixed order, so the first match wins: a type of 12
        // has bits 8 and 4 and gets the mail text. With none of the three set, the text stays as
        // it was passed in.
        const int type = Grid1->ColumnType(col);
        if (type & 16)
            text = QStringLiteral("Linksklick öffnet das Dokument.");
        else if (type & 8)
            text = QStringLiteral("Linksklick öffnet das Standard-Mailprogramm.");
        else if (type & 4)
            text = QStringLiteral("Linksklick öffnet den Standard-Browser.");
    });
}

// This body runs before the base class deletes the child widgets, so Grid1 still exists here. The
// lambdas use this window as their context object, so the one call removes them all.
ListWindow::~ListWindow()
{
    // Hiding a window with an open cell ends the cell's editing: that must not reach a window
    // that is half gone, nor write its file.
    disconnect(Grid1, nullptr, this, nullptr);
}

// A table the store reports as already tried is not loaded again, so a second window on it shows
// what the store holds, including changes a failed save left out of the file.
void ListWindow::listeLaden()
{
    Grid1->setDisplayOptions(true);
    Grid1->setCellEditing(true);
    if (!m_store.tried(m_table))
        TableFile::load(m_store, m_table, this);
}

// The result matters to the close key, which stays open on false. The grid's signal handlers
// ignore it.
bool ListWindow::listeSpeichern()
{
    return TableFile::save(m_store, m_table, this, ReportKind::Box);
}

// The key is the action's object name, its data and the value passed on a click, so it must match
// a branch in Coolbar1_ButtonClick; an unmatched key does nothing. Coolbar1 must exist before the
// first call.
void ListWindow::addKey(const QString& key, const QString& tip, const QIcon& icon)
{
    QAction* action = Coolbar1->addAction(icon, QString());
    action->setObjectName(key);
    action->setToolTip(tip);
    action->setData(key);
    connect(action, &QAction::triggered, this, [this, key] { Coolbar1_ButtonClick(key); });
}

void ListWindow::Coolbar1_ButtonClick(const QString& key)
{
    guarded(
        [&] {
            if (key == QLatin1String("save_grid")) {
                listeSpeichern();
            } else if (key == QLatin1String("neu_grid")) {
                Label1->setText(
                    QStringLiteral("Bitte alle Felder mit der TAB-Taste abarbeiten um den Datensatz zu speichern."));
                Label1->show();
                Grid1->BeginNewRow(ersteSpalte());
                Grid1->RefreshGrid();
            } else if (key == QLatin1String("grid_edit")) {
                Dialogs::instance().message(this, Dialogs::Information, QStringLiteral("Editieren"),
                                            QStringLiteral("Um einen Eintrag zu editieren, klicken Sie mit der Maus\n"
                                                           "2 Mal in das entsprechende Feld."),
                                            Dialogs::Ok);
            } else if (key == QLatin1String("grid_weg")) {
                // Nothing is saved here: the file is written when the grid reports RowsDeleted,
                // and a failure is shown through DeleteRowFailed.
                Grid1->DeleteRow();
            } else if (key == QLatin1String("schlie_bar")) {
                // Closing would drop rows the file does not have yet; Esc still closes.
                if (listeSpeichern())
                    accept();
            }
        },
        ReportKind::Window, this);
}

// Without the block, a signal from the cell being closed would reach the handlers made in the
// constructor and write the file.
void ListWindow::closeWithoutWriting()
{
    // A cell still open is dropped with the window: closing must not report it as a change.
    Grid1->blockSignals(true);
    reject();
    // The window object can outlive reject(), so the grid must be able to signal again if it is
    // shown once more.
    Grid1->blockSignals(false);
}
