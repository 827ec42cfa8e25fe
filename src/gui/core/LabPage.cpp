/*
 * Builds the lab values page as a row of four buttons above a grid, and connects none of their
 * signals. The widgets are public members, so the code that holds the page attaches the behaviour.
 * They all become children of the page, directly or through Command12, and are deleted with it.
 */
#include "gui/core/LabPage.h"

#include "gui/widgets/Grid.h"
#include "gui/widgets/Twips.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

LabPage::LabPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabLabor"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    Command13 = new QPushButton(QStringLiteral("Neue Laborwerte"), this);
    Command13->setObjectName(QStringLiteral("Command13"));
    // The change is made on a copy of the font and has to be set back to reach the button.
    QFont bold = Command13->font();
    bold.setBold(true);
    Command13->setFont(bold);
    Command11 = new QPushButton(QStringLiteral("Laborwerte bearbeiten"), this);
    Command11->setObjectName(QStringLiteral("Command11"));
    Command12 = new QToolButton(this);
    Command12->setObjectName(QStringLiteral("Command12"));
    Command12->setText(QStringLiteral("Laborwerte löschen..."));
    // A click on the button's face emits clicked, while the arrow beside it opens the menu, so
    // deleting one and deleting all stay separate commands.
    Command12->setPopupMode(QToolButton::MenuButtonPopup);
    Command12Menu = new QMenu(Command12);
    QAction* all = Command12Menu->addAction(QStringLiteral("&Alle Laborwerte löschen..."));
    all->setObjectName(QStringLiteral("alle_labor_loeschen"));
    all->setData(QStringLiteral("alle_labor_loeschen"));
    Command12->setMenu(Command12Menu);
    Command18 = new QPushButton(QStringLiteral("&Drucken"), this);
    Command18->setObjectName(QStringLiteral("Command18"));
    for (QWidget* b : std::initializer_list<QWidget*>{Command13, Command11, Command12}) {
        b->setFixedSize(twips(2415), twips(615));
        buttons->addWidget(b);
    }
    Command18->setFixedSize(twips(2025), twips(615));
    buttons->addWidget(Command18);
    // The stretch takes up the spare width and keeps the buttons together at the left.
    buttons->addStretch();
    layout->addLayout(buttons);
    Grid2 = new Grid(this);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    layout->addWidget(Grid2);
}
