/*
 * Builds a modeless window that announces a new program version and lets the user start the update
 * or ignore it. The constructor lays everything out and puts in a first version text; the owner
 * then passes the real one to setVersion, which fits the font to the room that versionRoom works
 * out. Starting the update is left to whoever is connected to startRequested.
 */
#include "gui/mail/update_vorhanden.h"

#include "gui/widgets/Artwork.h"
#include "gui/widgets/Twips.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double kVersionPoints = 27.75;
} // namespace

update_vorhanden::update_vorhanden(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("update_vorhanden"));
    setWindowTitle(QStringLiteral("Neues Update"));
    // The object frees itself on closing, so it must live on the heap and the owner must not use
    // its pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twips(120), twips(90), twips(120), twips(120));
    layout->setSpacing(twips(60));
    Label1 = new QLabel(QStringLiteral("Es liegt ein neues Update von \"Glycora 2018\" vor. Die neue Version lautet:"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    layout->addWidget(Label1);

    auto* row = new QHBoxLayout;
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(Artwork::updateGlobe(twips(540), true));
    row->addWidget(Picture1);
    updVersion = new QLabel(this);
    updVersion->setObjectName(QStringLiteral("updVersion"));
    QFont big(QStringLiteral("Courier New"));
    big.setStyleHint(QFont::Monospace);
    big.setPointSizeF(kVersionPoints);
    big.setBold(true);
    updVersion->setFont(big);
    updVersion->setAlignment(Qt::AlignCenter);
    updVersion->setStyleSheet(QStringLiteral("color: #000080;"));
    row->addWidget(updVersion, 1);
    layout->addLayout(row);

    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("&Ignorieren"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("&Update starten"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setDefault(true);
    buttons->addWidget(Command1);
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    layout->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);
    // Only emits the signal; the window stays open until something else closes it.
    connect(Command2, &QPushButton::clicked, this, [this] { emit startRequested(); });
    setFixedSize(twips(3960), twips(2280));
    // Has to follow setFixedSize, because versionRoom measures from the window's width.
    setVersion(QStringLiteral("0.0.0"));
}

int update_vorhanden::versionRoom() const
{
    // The row's width less the picture and the gap beside it (the row takes the window's spacing).
    const QMargins m = layout()->contentsMargins();
    // With a width of 264, margins of 8 on both sides, a picture of 36 and a gap of 4, 208 pixels
    // are left.
    return width() - m.left() - m.right() - Picture1->sizeHint().width() - qMax(0, layout()->spacing());
}

void update_vorhanden::setVersion(const QString& version)
{
    updVersion->setText(version);
    // Each call starts again from the full size, so a short version after a long one is drawn
    // large again. The loop then takes off 0.25 points at a time until the text fits, and ends at
    // 8 points at the latest, after 79 steps.
    QFont font = updVersion->font();
    font.setPointSizeF(kVersionPoints);
    const int room = versionRoom();
    while (font.pointSizeF() > 8 && QFontMetricsF(font).horizontalAdvance(version) > room)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    updVersion->setFont(font);
}
