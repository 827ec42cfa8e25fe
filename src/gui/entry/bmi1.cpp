/*
 * Asks for a body height and shows the body mass index with the advice that belongs to it. The
 * constructor builds the controls, sizes the window for the longest advice and loads the kept
 * height. If that height was marked to be kept, it calculates at once. BMI_berechnen() stores the
 * height record first, then fetches the weight through the function given to the constructor, and
 * last fills the labels. Errors in loading, saving or calculating are shown over the window.
 */
#include "gui/entry/bmi1.h"

#include "base/core/RecordSet.h"
#include "base/entry/Bmi.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/Draw.h"
#include "gui/widgets/TextBox.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A label breaks lines at "\n".
QString zeilen(QString text)
{
    // Works on its own copy, so the caller's text is unchanged.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// The records are held by reference and must outlive the dialog. The weight comes through a
// function so that each calculation asks for it anew; the function may be empty.
bmi1::bmi1(RecordSet& records, std::function<QString()> gewicht, QWidget* parent)
    : DialogFrame(parent, false, false), m_records(records), m_gewicht(std::move(gewicht))
{
    setObjectName(QStringLiteral("bmi1"));
    setWindowTitle(QStringLiteral("Body-Mass-Index"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Geben Sie Ihre Körpergröße in cm ein:"), body());
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont fett = Label1->font();
    fett.setBold(true);
    Label1->setFont(fett);
    Label1->setWordWrap(true);

    bmi_groesse = new TextBox(body());
    bmi_groesse->setObjectName(QStringLiteral("bmi_groesse"));
    bmi_groesse->setUnitDescr(QStringLiteral("cm"));
    bmi_groesse->setAlignment(1);
    bmi_groesse->setDecimalComma(true);

    xpCheck1 = new QCheckBox(QStringLiteral("Größe speichern"), body());
    xpCheck1->setObjectName(QStringLiteral("xpCheck1"));

    Command1 = new QPushButton(QStringLiteral("&Berechnen"), body());
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(fett);
    // Buttons in a QDialog answer Enter by default; this stops Enter in the height box from
    // pressing the button that way.
    Command1->setAutoDefault(false);

    roLabel4 =
        new SectionBar(QStringLiteral("Ihr BMI-Wert lautet:"), QColor(129, 169, 226), QColor(221, 236, 254), body());
    roLabel4->setObjectName(QStringLiteral("roLabel4"));
    roLabel4->setFixedHeight(twips(300));

    Label4 = new QLabel(QStringLiteral("n/v"), body());
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont gross(QStringLiteral("Arial"));
    gross.setPointSizeF(20.25);
    gross.setBold(true);
    Label4->setFont(gross);
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setStyleSheet(QStringLiteral("color: #404040;"));

    Label6 = new QLabel(QStringLiteral("n/v"), body());
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setWordWrap(true);
    Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* spalte = new QVBoxLayout(body());
    spalte->setContentsMargins(twips(120), twips(120), twips(120), twips(120));
    spalte->setSpacing(twips(75));
    spalte->addWidget(Label1);
    auto* zeile = new QHBoxLayout;
    zeile->setSpacing(twips(120));
    zeile->addWidget(bmi_groesse, 1);
    zeile->addWidget(Command1);
    spalte->addLayout(zeile);
    spalte->addWidget(xpCheck1);
    spalte->addWidget(roLabel4);
    spalte->addWidget(Label4);
    spalte->addWidget(Label6, 1);

    // The design's 3960 x 3795 twips, a little wider and as high as the longest advice needs
    // in our font, so every class reads whole.
    const int breite = twips(4200);
    // The margins of the column on both sides are taken off: 4200 - 2 * 120 leaves 3960 twips for
    // the text. This must match setContentsMargins above, or the measured wrapping differs from
    // the real one.
    const int textBreite = breite - 2 * twips(120);
    int hoehe = twips(1455);
    // The sample values stand for the classes of advice. A class added to Bmi::klasse() needs a
    // sample here, or its text may be cut off. The rectangle is 10000 high so that only the width
    // limits the wrapping.
    for (double bmi : {10.0, 17.0, 18.0, 20.0, 27.0, 32.0, 37.0, 45.0})
        hoehe = std::max(hoehe,
                         QFontMetrics(Label6->font())
                             .boundingRect(QRect(0, 0, textBreite, 10000), Qt::TextWordWrap, zeilen(Bmi::klasse(bmi)))
                             .height());
    Label6->setMinimumHeight(hoehe);
    setFixedWidth(breite);
    // Asks the layout for its height at this width, because wrapped labels get taller as they get
    // narrower. It comes after Label6 has its minimum height, which the sum includes.
    setFixedHeight(std::max(twips(3780), layout()->totalHeightForWidth(breite)));

    connect(Command1, &QPushButton::clicked, this, [this] { BMI_berechnen(); });

    // The load step: the kept height, and with it the index at once.
    Groesse_laden();
    // The calculation also saves, so opening the dialog with the box ticked writes the height
    // record once more.
    if (xpCheck1->isChecked())
        BMI_berechnen();
}

void bmi1::Groesse_laden()
{
    // The load returns its error instead of throwing it. The controls are filled from what the
    // records then hold, and the message comes last, so the dialog is already filled in when it
    // appears.
    const std::optional<AppError> error = m_records.load(RecordSet::Groesse);
    const HeightRecord kept = m_records.groesse();
    bmi_groesse->setText(kept.groesse());
    xpCheck1->setChecked(kept.behalten());
    if (error)
        Fehler_anzeigen(*error, this);
}

bool bmi1::BMI_berechnen()
{
    return guarded(
        [this] {
            // Saved even when the box is not ticked, since the record carries the tick as well.
            // Saving comes first: if it fails, nothing is calculated and the labels keep their
            // previous texts, while a failed calculation still leaves the height stored.
            m_records.save(RecordSet::Groesse, HeightRecord(xpCheck1->isChecked(), bmi_groesse->Text()).values());
            // Without a weight function the calculation gets "n/v" as its weight text.
            const double bmi = Bmi::berechnen(bmi_groesse->Text(), m_gewicht ? m_gewicht() : QStringLiteral("n/v"));
            const QString wert = Bmi::wertText(bmi);
            const QString klasse = Bmi::klasse(bmi);
            // The value and the class are both worked out before a label changes, so an error on
            // the way does not leave a new index beside old advice.
            Label4->setText(wert);
            // An empty class leaves the earlier advice, or the first "n/v", in place.
            if (!klasse.isEmpty())
                Label6->setText(zeilen(klasse));
        },
        ReportKind::Box, this);
}
