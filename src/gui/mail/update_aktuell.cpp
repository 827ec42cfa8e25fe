/*
 * Builds a small modeless message window of fixed size which tells the user that no newer program
 * version exists. The constructor does all the work: it lays out picture, text and button, and
 * wires the button to close the window, which also ends the object's life.
 */
#include "gui/mail/update_aktuell.h"

#include "gui/widgets/Artwork.h"
#include "gui/widgets/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

update_aktuell::update_aktuell(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("update_aktuell"));
    setWindowTitle(QStringLiteral("Kein Update"));
    // Closing frees the object, so it has to be created with new, and a pointer kept elsewhere
    // dangles once the user has closed the window.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twips(120), twips(90), twips(120), twips(90));
    auto* row = new QHBoxLayout;
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(Artwork::updateGlobe(twips(420), false));
    row->addWidget(Picture1);
    Label1 = new QLabel(QStringLiteral("Kein Update vorhanden.\nIhre Programmversion ist aktuell."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setStyleSheet(QStringLiteral("color: #008000;"));
    row->addWidget(Label1, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("&Okay"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Goes the same way as the close box, so both end in the deletion set up above.
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);
    // Wide enough for the bold lines in our font.
    setFixedSize(twips(4560), twips(1560));
}
