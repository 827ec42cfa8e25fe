#include "gui/core/TableTabController.h"

#include "base/util/Clock.h"
#include "base/util/Numbers.h"
#include "gui/core/MainWindow.h"
#include "gui/core/TableTabPage.h"
#include "gui/entry/labor1.h"
#include "gui/entry/messung1.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/TableFile.h"
#include "gui/widgets/TextBox.h"

namespace {

void tagDialog(GridModel& table, TableTabController::Modus modus, int row, QWidget* parent)
{
    const bool edit = modus == TableTabController::Modus::Bearbeiten;
    messung1 dialog(&table, parent);
    dialog.leeren();
    if (edit) {
        dialog.fuellen(row);
    } else {
        // The date box keeps the date of the date-and-time text.
        dialog.mess_Datum->setText(Numbers::formatDateTime(Clock::now()));
    }
    dialog.setMode(edit);
    Dialogs::instance().exec(&dialog);
}

void laborDialog(GridModel& table, TableTabController::Modus modus, int row, QWidget* parent)
{
    labor1 dialog(&table, parent);
    dialog.leeren();
    if (modus == TableTabController::Modus::Bearbeiten)
        dialog.Zeile_uebernehmen(row);
    else if (modus == TableTabController::Modus::Neu)
        // The date-and-time text cut to the box's length: the date.
        dialog.labor_Datum->setText(Numbers::formatDateTime(Clock::now()).left(dialog.labor_Datum->maxLength()));
    dialog.setMode(modus == TableTabController::Modus::Bearbeiten);
    Dialogs::instance().exec(&dialog);
}

} // namespace

const TableTabController::Art& TableTabController::tagebuch()
{
    static const Art art{DataStore::Table::Messungen,
                         QStringLiteral("alle_loeschen"),
                         QStringLiteral("Wenn Sie jetzt auf \"JA\" klicken, wird die gesamte Liste mit\n"
                                        "den Messungen unwiderruflich gelöscht."),
                         Dialogs::No,
                         1,
                         tagDialog};
    return art;
}

const TableTabController::Art& TableTabController::labor()
{
    static const Art art{DataStore::Table::Laborwerte,
                         QStringLiteral("alle_labor_loeschen"),
                         QStringLiteral("Wenn Sie jetzt auf \"JA\" klicken, wird die gesamte Liste mit\n"
                                        "den Laborwerten unwiderruflich gelöscht."),
                         Dialogs::Yes,
                         2,
                         laborDialog};
    return art;
}

TableTabController::TableTabController(const Art& art, DataStore& daten, MainWindow& main, TableTabPage& page,
                                       QObject* parent)
    : QObject(parent), m_art(art), m_daten(daten), m_main(main), m_page(page)
{
    connect(&page, &TableTabPage::neu, this, [this] { ausfuehren(Modus::Neu); });
    connect(&page, &TableTabPage::bearbeiten, this, [this] { ausfuehren(Modus::Bearbeiten); });
    connect(&page, &TableTabPage::loeschen, this, [this] { loeschen(); });
    connect(&page, &TableTabPage::menue, this, [this](const QString& key) { menue(key); });
    connect(&page, &TableTabPage::drucken, this, [this] { m_main.druckmenu_oeffnen(m_art.druck); });
}

void TableTabController::laden()
{
    m_daten.model(m_art.tabelle).setCellEditing(false);
    TableFile::laden(m_daten, m_art.tabelle, m_main.window());
}

void TableTabController::speichern()
{
    TableFile::speichern(m_daten, m_art.tabelle, m_main.window());
}

void TableTabController::ausfuehren(Modus modus)
{
    GridModel& table = m_daten.model(m_art.tabelle);
    const int row = table.CurrentRow();
    if (modus == Modus::Bearbeiten && (row < 1 || row > table.RowCount()))
        return;
    guarded([&] { m_art.dialog(table, modus, row, m_main.window()); }, ReportKind::Window, m_main.window());
    speichern();
}

void TableTabController::loeschen()
{
    guarded([this] { m_page.zeilenLoeschen(); }, ReportKind::Window, m_main.window());
    speichern();
}

void TableTabController::menue(const QString& key)
{
    if (key != m_art.alleKey)
        return;
    const int answer = Dialogs::instance().message(m_main.window(), Dialogs::Warning,
                                                   QStringLiteral("Achtung - Please note !!!"), m_art.alleFrage,
                                                   Dialogs::Yes | Dialogs::No, m_art.alleVorgabe);
    if (answer != Dialogs::Yes)
        return;
    m_daten.model(m_art.tabelle).clearRows();
    speichern();
}
