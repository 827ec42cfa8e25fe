/*
 * Turns the clicks on a table page into commands on one table of the data store, and saves that
 * table after each command that may have changed it. A Kind supplies the table, the menu key, the
 * question and the dialog function, so the commands themselves never ask which tab they serve. The
 * two dialog functions prepare their dialog in a callback: it is emptied first, then filled from a
 * row or dated, and last told whether it edits.
 */
#include "gui/core/TableTabController.h"

#include "base/util/Clock.h"
#include "base/util/Numbers.h"
#include "gui/core/MainWindow.h"
#include "gui/core/TableTabPage.h"
#include "gui/entry/labor1.h"
#include "gui/entry/messung1.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/Modal.h"
#include "gui/widgets/TableFile.h"
#include "gui/widgets/TextBox.h"

namespace {

// Only Edit is told apart here: New and Current both give an emptied dialog with today's date. The
// row matters only for Edit.
void dayDialog(DataStore& store, TableTabController::Mode mode, int row, QWidget* parent)
{
    const bool edit = mode == TableTabController::Mode::Edit;
    const auto setUp = [&](messung1& dialog) {
        dialog.leeren();
        if (edit) {
            dialog.fuellen(row);
        } else {
            // The date box keeps the date of the date-and-time text.
            dialog.mess_Datum->setText(Numbers::formatDateTime(Clock::now()));
        }
        dialog.setMode(edit);
    };
    openModalSetUp<messung1>(parent, setUp, &store.messungen(), store.settings());
}

// All three modes differ here: Current leaves the date box as leeren left it, and only Edit sets
// the dialog to editing.
void labDialog(DataStore& store, TableTabController::Mode mode, int row, QWidget* parent)
{
    const auto setUp = [&](labor1& dialog) {
        dialog.leeren();
        if (mode == TableTabController::Mode::Edit)
            dialog.fuellen(row);
        else if (mode == TableTabController::Mode::New)
            // The date box keeps the date of the date-and-time text.
            dialog.labor_Datum->setText(Numbers::formatDateTime(Clock::now()));
        dialog.setMode(mode == TableTabController::Mode::Edit);
    };
    openModalSetUp<labor1>(parent, setUp, &store.laborwerte(), store.records());
}

} // namespace

const TableTabController::Kind& TableTabController::diary()
{
    // Static, because a controller keeps only a reference to its Kind. The key must equal the
    // clearAll name in TableTabPage::diary(), or the menu entry does nothing.
    static const Kind kind{DataStore::Table::Messungen,
                           QStringLiteral("alle_loeschen"),
                           QStringLiteral("Wenn Sie jetzt auf \"JA\" klicken, wird die gesamte Liste mit\n"
                                          "den Messungen unwiderruflich gelöscht."),
                           Dialogs::No,
                           1,
                           dayDialog};
    return kind;
}

const TableTabController::Kind& TableTabController::lab()
{
    // The key has to match the clearAll name in TableTabPage::lab(). The preset answer is Yes
    // here, while the diary's is No.
    static const Kind kind{DataStore::Table::Laborwerte,
                           QStringLiteral("alle_labor_loeschen"),
                           QStringLiteral("Wenn Sie jetzt auf \"JA\" klicken, wird die gesamte Liste mit\n"
                                          "den Laborwerten unwiderruflich gelöscht."),
                           Dialogs::Yes,
                           2,
                           labDialog};
    return kind;
}

TableTabController::TableTabController(const Kind& kind, DataStore& store, MainWindow& main, TableTabPage& page,
                                       QObject* parent)
    : QObject(parent), m_kind(kind), m_store(store), m_main(main), m_page(page)
{
    connect(&page, &TableTabPage::addClicked, this, [this] { run(Mode::New); });
    connect(&page, &TableTabPage::editClicked, this, [this] { run(Mode::Edit); });
    connect(&page, &TableTabPage::removeClicked, this, [this] { remove(); });
    connect(&page, &TableTabPage::menuTriggered, this, [this](const QString& key) { menu(key); });
    connect(&page, &TableTabPage::printClicked, this, [this] { emit printRequested(m_kind.printPreset); });
}

void TableTabController::load()
{
    // Switched off before the rows arrive, which leaves the entry dialogs to change them.
    m_store.model(m_kind.table).setCellEditing(false);
    TableFile::load(m_store, m_kind.table, m_main.window());
}

void TableTabController::save()
{
    TableFile::save(m_store, m_kind.table, m_main.window());
}

void TableTabController::run(Mode mode)
{
    GridModel& table = m_store.model(m_kind.table);
    const int row = table.CurrentRow();
    // Rows count from 1. With five rows, 0 and 6 are both turned away, and in an empty table every
    // row is.
    if (mode == Mode::Edit && (row < 1 || row > table.RowCount()))
        return;
    m_kind.dialog(m_store, mode, row, m_main.window());
    save();
}

void TableTabController::remove()
{
    // The result of guarded is not looked at, so the save follows even when the removal was
    // reported as failed.
    guarded([this] { m_page.removeSelectedRows(); }, ReportKind::Window, m_main.window());
    save();
}

void TableTabController::menu(const QString& key)
{
    if (key != m_kind.clearAllKey)
        return;
    const int answer =
        Dialogs::instance().message(m_main.window(), Dialogs::Warning, QStringLiteral("Achtung - Please note !!!"),
                                    m_kind.clearAllQuestion, Dialogs::Yes | Dialogs::No, m_kind.clearAllDefault);
    // Anything but an explicit Yes leaves the rows alone.
    if (answer != Dialogs::Yes)
        return;
    m_store.model(m_kind.table).clearRows();
    save();
}
