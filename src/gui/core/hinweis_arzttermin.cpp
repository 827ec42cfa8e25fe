#include "gui/core/hinweis_arzttermin.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

hinweis_arzttermin::hinweis_arzttermin(QWidget* owner) : DialogFrame(owner, true, true)
{
    setObjectName(QStringLiteral("hinweis_arzttermin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Anstehender Termin"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setBanner(style()->standardIcon(QStyle::SP_MessageBoxInformation), QStringLiteral("Hausarztbesuch"),
              QStringLiteral("Heute steht ein terminierter Hausarztbesuch an."));

    auto* layout = new QVBoxLayout(body());
    lblTitel = new QLabel(body());
    lblTitel->setObjectName(QStringLiteral("lblTitel"));
    QFont titleFont = lblTitel->font();
    titleFont.setPointSizeF(9.75);
    titleFont.setBold(true);
    titleFont.setUnderline(true);
    lblTitel->setFont(titleFont);
    lblTitel->setAlignment(Qt::AlignCenter);
    lblTitel->setStyleSheet(QStringLiteral("color: #008000;"));
    lblText = new QLabel(body());
    lblText->setObjectName(QStringLiteral("lblText"));
    QFont textFont = lblText->font();
    textFont.setBold(true);
    lblText->setFont(textFont);
    lblText->setAlignment(Qt::AlignCenter);
    lblText->setWordWrap(true);
    lblText->setMinimumHeight(lblText->fontMetrics().lineSpacing() * 3);
    lblText->setStyleSheet(QStringLiteral("color: #0000ff;"));
    layout->addWidget(lblTitel);
    layout->addWidget(lblText);

    Command1 = addFooterButton(QStringLiteral("&Okay"), QStringLiteral("Command1"), true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);
    setFixedSizeTwips(4740, 3330);
}

void hinweis_arzttermin::setReminder(const QString& titel, const QString& text)
{
    lblTitel->setText(titel);
    // The discussion text breaks its line with a lone CR.
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lblText->setText(shown);
}
