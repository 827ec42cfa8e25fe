/*
 * Builds the diary tab: a row of command buttons above a grid, all created in the constructor and
 * owned through their Qt parents. It only creates and arranges the widgets and connects no
 * signals.
 */
#include "gui/core/DiaryPage.h"

#include "gui/widgets/Grid.h"
#include "gui/widgets/Twips.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

DiaryPage::DiaryPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabBlutzucker"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    Command7 = new QPushButton(QStringLiteral("Neue Messung"), this);
    Command7->setObjectName(QStringLiteral("Command7"));
    QFont bold = Command7->font();
    bold.setBold(true);
    Command7->setFont(bold);
    Command10 = new QPushButton(QStringLiteral("Messung bearbeiten"), this);
    Command10->setObjectName(QStringLiteral("Command10"));
    Command8 = new QToolButton(this);
    Command8->setObjectName(QStringLiteral("Command8"));
    Command8->setText(QStringLiteral("Messung löschen..."));
    // A click on the button itself and the menu behind its arrow stay separate, so deleting one
    // entry does not open the menu.
    Command8->setPopupMode(QToolButton::MenuButtonPopup);
    Command8Menu = new QMenu(Command8);
    QAction* all = Command8Menu->addAction(QStringLiteral("&Alle Messungen löschen..."));
    // The same key as name and data identifies the action without relying on its caption.
    all->setObjectName(QStringLiteral("alle_loeschen"));
    all->setData(QStringLiteral("alle_loeschen"));
    Command8->setMenu(Command8Menu);
    Command17 = new QPushButton(QStringLiteral("&Drucken"), this);
    Command17->setObjectName(QStringLiteral("Command17"));
    // The list type is spelled out because the buttons have different pointer types, from which
    // none could be deduced.
    for (QWidget* b : std::initializer_list<QWidget*>{Command7, Command10, Command8}) {
        b->setFixedSize(twips(2415), twips(615));
        buttons->addWidget(b);
    }
    Command17->setFixedSize(twips(2020), twips(615));
    buttons->addWidget(Command17);
    // Takes up the spare width, so the buttons stay on the left.
    buttons->addStretch();
    layout->addLayout(buttons);
    Grid1 = new Grid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    layout->addWidget(Grid1);
}
