#include "gui/core/LabPage.h"

#include "gui/widgets/Grid.h"

#include <QVBoxLayout>

LabPage::LabPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabLabor"));
    auto* layout = new QVBoxLayout(this);
    Grid2 = new Grid(this);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    layout->addWidget(Grid2);
}
