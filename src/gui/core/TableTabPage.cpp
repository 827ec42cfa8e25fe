/*
 * Lays out a row of command buttons over a grid and passes the clicks on as signals, without
 * acting on them. A Description supplies the texts, the object names and the width of the print
 * button, so one constructor builds both tabs. The rows belong to the model handed in; the one
 * change made through this page is removeSelectedRows, which the controller calls back after
 * removeClicked.
 */
#include "gui/core/TableTabPage.h"

#include "gui/widgets/Grid.h"
#include "gui/widgets/Twips.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

const TableTabPage::Description& TableTabPage::diary()
{
    // The name of the menu entry doubles as the key sent with menuTriggered, and the controller
    // compares it with its own clearAllKey. Changing it here alone would cut the entry off from
    // its command.
    static const Description b{QStringLiteral("tabBlutzucker"),
                               {QStringLiteral("Command7"), QStringLiteral("Neue Messung")},
                               {QStringLiteral("Command10"), QStringLiteral("Messung bearbeiten")},
                               {QStringLiteral("Command8"), QStringLiteral("Messung löschen...")},
                               {QStringLiteral("alle_loeschen"), QStringLiteral("&Alle Messungen löschen...")},
                               {QStringLiteral("Command17"), QStringLiteral("&Drucken")},
                               2020,
                               QStringLiteral("Grid1")};
    return b;
}

const TableTabPage::Description& TableTabPage::lab()
{
    static const Description b{QStringLiteral("tabLabor"),
                               {QStringLiteral("Command13"), QStringLiteral("Neue Laborwerte")},
                               {QStringLiteral("Command11"), QStringLiteral("Laborwerte bearbeiten")},
                               {QStringLiteral("Command12"), QStringLiteral("Laborwerte löschen...")},
                               {QStringLiteral("alle_labor_loeschen"), QStringLiteral("&Alle Laborwerte löschen...")},
                               {QStringLiteral("Command18"), QStringLiteral("&Drucken")},
                               2025,
                               QStringLiteral("Grid2")};
    return b;
}

TableTabPage::TableTabPage(const Description& b, GridModel& model, QWidget* parent) : QWidget(parent)
{
    setObjectName(b.page);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    m_add = new QPushButton(b.add.text, this);
    m_add->setObjectName(b.add.name);
    QFont bold = m_add->font();
    bold.setBold(true);
    m_add->setFont(bold);
    m_edit = new QPushButton(b.edit.text, this);
    m_edit->setObjectName(b.edit.name);
    m_remove = new QToolButton(this);
    m_remove->setObjectName(b.remove.name);
    m_remove->setText(b.remove.text);
    // In this mode the button has two parts: a click on its face emits clicked and removes rows,
    // while the arrow beside it opens the menu.
    m_remove->setPopupMode(QToolButton::MenuButtonPopup);
    m_menu = new QMenu(m_remove);
    QAction* all = m_menu->addAction(b.clearAll.text);
    all->setObjectName(b.clearAll.name);
    // The key travels in the action's data, so the handler below need not know the entry's text or
    // position.
    all->setData(b.clearAll.name);
    m_remove->setMenu(m_menu);
    m_print = new QPushButton(b.print.text, this);
    m_print->setObjectName(b.print.name);
    // The list type is spelled out because the pointers are of different classes, and a plain
    // braced list would not compile.
    for (QWidget* w : std::initializer_list<QWidget*>{m_add, m_edit, m_remove}) {
        w->setFixedSize(twips(2415), twips(615));
        buttons->addWidget(w);
    }
    m_print->setFixedSize(twips(b.printWidth), twips(615));
    buttons->addWidget(m_print);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_grid = new Grid(model, this);
    m_grid->setObjectName(b.table);
    layout->addWidget(m_grid);

    connect(m_add, &QPushButton::clicked, this, &TableTabPage::addClicked);
    connect(m_edit, &QPushButton::clicked, this, &TableTabPage::editClicked);
    // Opening a row shares the signal of the edit button, so both ways end in the same command.
    // The signal names no row; the controller asks the model for its current one.
    connect(m_grid, &Grid::RowOpened, this, &TableTabPage::editClicked);
    connect(m_remove, &QToolButton::clicked, this, &TableTabPage::removeClicked);
    connect(m_menu, &QMenu::triggered, this,
            [this](QAction* action) { emit menuTriggered(action->data().toString()); });
    connect(m_print, &QPushButton::clicked, this, &TableTabPage::printClicked);
}

void TableTabPage::removeSelectedRows()
{
    // The selection is known to the view and not to the model, so the deletion has to go through
    // the grid.
    m_grid->DeleteRow();
}
