#include "gui/mail/gesendet1.h"

#include "gui/widgets/Artwork.h"
#include "gui/widgets/Draw.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

gesendet1::gesendet1(QWidget* parent) : DialogFrame(parent, false, true)
{
    setObjectName(QStringLiteral("gesendet1"));
    setWindowTitle(QStringLiteral("Nachricht gesendet"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    body()->setAutoFillBackground(true);
    QPalette pal = body()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    body()->setPalette(pal);

    auto* row = new QHBoxLayout(body());
    row->setContentsMargins(twips(180), twips(90), twips(180), twips(90));
    Picture1 = new QLabel(body());
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(Artwork::sentLetter(twips(540)));
    row->addWidget(Picture1);
    Label1 = new QLabel(QStringLiteral("Ihre Nachricht wurde erfolgreich übermittelt!"), body());
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setStyleSheet(QStringLiteral("color: #0000ff;"));
    row->addWidget(Label1, 1);

    Command1 = addFooterButton(QStringLiteral("&Okay"), QStringLiteral("Command1"), true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    // The footer is as tall as the window's design wants, but never lower than its button with
    // the margins around it: a larger font must not cut the button off at the bottom.
    footer()->setFixedHeight(qMax(twips(735), footer()->sizeHint().height()));
    setFixedSizeTwips(5400, 1890);
}
