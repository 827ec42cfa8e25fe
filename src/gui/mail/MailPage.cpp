#include "gui/mail/MailPage.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

MailPage::MailPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabMail"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(lblStatus);
    xpProgress1 = new QProgressBar(this);
    xpProgress1->setObjectName(QStringLiteral("xpProgress1"));
    layout->addWidget(xpProgress1);
}
