#include "gui/core/TableTabPage.h"

#include "gui/widgets/Grid.h"
#include "gui/widgets/Twips.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

const TableTabPage::Beschreibung& TableTabPage::tagebuch()
{
    static const Beschreibung b{
        QStringLiteral("tabBlutzucker"),
        {QStringLiteral("Command7"), QStringLiteral("Neue Messung")},
        {QStringLiteral("Command10"), QStringLiteral("Messung bearbeiten")},
        {QStringLiteral("Command8"), QStringLiteral("Messung löschen...")},
        {QStringLiteral("alle_loeschen"), QStringLiteral("&Alle Messungen löschen...")},
        {QStringLiteral("Command17"), QStringLiteral("&Drucken")},
        2020,
        QStringLiteral("Grid1")};
    return b;
}

const TableTabPage::Beschreibung& TableTabPage::labor()
{
    static const Beschreibung b{
        QStringLiteral("tabLabor"),
        {QStringLiteral("Command13"), QStringLiteral("Neue Laborwerte")},
        {QStringLiteral("Command11"), QStringLiteral("Laborwerte bearbeiten")},
        {QStringLiteral("Command12"), QStringLiteral("Laborwerte löschen...")},
        {QStringLiteral("alle_labor_loeschen"), QStringLiteral("&Alle Laborwerte löschen...")},
        {QStringLiteral("Command18"), QStringLiteral("&Drucken")},
        2025,
        QStringLiteral("Grid2")};
    return b;
}

TableTabPage::TableTabPage(const Beschreibung& b, GridModel& model, QWidget* parent) : QWidget(parent)
{
    setObjectName(b.seite);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    m_neu = new QPushButton(b.neu.text, this);
    m_neu->setObjectName(b.neu.name);
    QFont bold = m_neu->font();
    bold.setBold(true);
    m_neu->setFont(bold);
    m_bearbeiten = new QPushButton(b.bearbeiten.text, this);
    m_bearbeiten->setObjectName(b.bearbeiten.name);
    m_loeschen = new QToolButton(this);
    m_loeschen->setObjectName(b.loeschen.name);
    m_loeschen->setText(b.loeschen.text);
    m_loeschen->setPopupMode(QToolButton::MenuButtonPopup);
    m_menue = new QMenu(m_loeschen);
    QAction* all = m_menue->addAction(b.alleLoeschen.text);
    all->setObjectName(b.alleLoeschen.name);
    all->setData(b.alleLoeschen.name);
    m_loeschen->setMenu(m_menue);
    m_drucken = new QPushButton(b.drucken.text, this);
    m_drucken->setObjectName(b.drucken.name);
    for (QWidget* w : std::initializer_list<QWidget*>{m_neu, m_bearbeiten, m_loeschen}) {
        w->setFixedSize(twips(2415), twips(615));
        buttons->addWidget(w);
    }
    m_drucken->setFixedSize(twips(b.druckBreite), twips(615));
    buttons->addWidget(m_drucken);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_grid = new Grid(model, this);
    m_grid->setObjectName(b.tabelle);
    layout->addWidget(m_grid);

    connect(m_neu, &QPushButton::clicked, this, &TableTabPage::neu);
    connect(m_bearbeiten, &QPushButton::clicked, this, &TableTabPage::bearbeiten);
    connect(m_grid, &Grid::RowOpened, this, &TableTabPage::bearbeiten);
    connect(m_loeschen, &QToolButton::clicked, this, &TableTabPage::loeschen);
    connect(m_menue, &QMenu::triggered, this, [this](QAction* action) { emit menue(action->data().toString()); });
    connect(m_drucken, &QPushButton::clicked, this, &TableTabPage::drucken);
}

void TableTabPage::zeilenLoeschen()
{
    m_grid->DeleteRow();
}
