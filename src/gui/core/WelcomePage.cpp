/*
 * Shows a picture with labels placed on it at fixed positions, and keeps two of them in step with
 * the appointments in the record set. A save of the appointment file or a reload of the records
 * refreshes both labels. The constructor does not read the appointments, so the owner calls
 * showAppointments for the first display.
 */
#include "gui/core/WelcomePage.h"

#include "base/core/RecordSet.h"
#include "base/core/Termine.h"
#include "gui/widgets/Artwork.h"
#include "gui/widgets/Twips.h"

#include <QLabel>

WelcomePage::WelcomePage(RecordSet& records, QWidget* parent) : QWidget(parent), m_records(records)
{
    setObjectName(QStringLiteral("tabWillkommen"));
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // The size must be set before the picture is requested, as the artwork is made for exactly
    // that size.
    Picture1->setGeometry(twipsRect(0, 0, 10095, 6555));
    Picture1->setPixmap(Artwork::welcome(Picture1->size()));

    Label3 = placedLabel(Picture1, QStringLiteral("Label3"), QStringLiteral("Version:"), 600, 3600, 1200, 285);
    Label4 = placedLabel(Picture1, QStringLiteral("Label4"), QString(), 1800, 3600, 2000, 285);
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    Label6 =
        placedLabel(Picture1, QStringLiteral("Label6"), QStringLiteral("Nächste Blutabnahme:"), 600, 4200, 2800, 285);
    // This text stands until showAppointments runs for the first time.
    Label7 = placedLabel(Picture1, QStringLiteral("Label7"), QStringLiteral("n/v"), 600, 4500, 2800, 900);
    Label5 =
        placedLabel(Picture1, QStringLiteral("Label5"), QStringLiteral("Nächste Besprechung:"), 3600, 4200, 2800, 285);
    Label8 = placedLabel(Picture1, QStringLiteral("Label8"), QStringLiteral("n/v"), 3600, 4500, 2800, 900);
    for (QLabel* l : {Label6, Label5})
        l->setFont(bold);
    for (QLabel* l : {Label7, Label8}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setCursor(Qt::PointingHandCursor);
    }
    Label9 = placedLabel(Picture1, QStringLiteral("Label9"), QString(), 6000, 5880, 3975, 615);
    Label9->setFont(bold);
    Label9->setWordWrap(true);
    Label9->setStyleSheet(QStringLiteral("color: #0000ff;"));
    // The signal comes for any file of the record set, so the others are filtered out here.
    connect(&m_records, &RecordSet::saved, this, [this](RecordSet::File file) {
        if (file == RecordSet::Termine)
            showAppointments();
    });
    connect(&m_records, &RecordSet::reloaded, this, &WelcomePage::showAppointments);
}

void WelcomePage::showAppointments()
{
    // One record serves both labels, so they show the same state of the data.
    const AppointmentRecord t = m_records.termine();
    Label7->setText(Termine::Beschriftung(t.blutTermin(), t.blutUhrzeit()));
    Label8->setText(Termine::Beschriftung(t.besprechungTermin(), t.besprechungUhrzeit()));
}

void WelcomePage::setVersion(const QString& version)
{
    Label4->setText(version);
}

void WelcomePage::setStartHint(const QString& text)
{
    Label9->setText(text);
}
