#include "gui/core/PersonPage.h"

PersonPage::PersonPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabPersoenlich"));
}
