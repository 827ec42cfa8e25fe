/*
 * Shows a calorie figure that follows the chosen sex and the typed weight. The radio buttons set
 * m_faktor, and both they and the weight box lead to Neu_berechnen, which hands weight and factor
 * to Rechner and writes the label. m_ergebnis carries the last usable result from one calculation
 * to the next. The constructor connects the signals before it sets the start values, so those
 * already produce a first result.
 */
#include "gui/entry/kalorien1.h"

#include "base/entry/Rechner.h"
#include "gui/widgets/Draw.h"
#include "gui/widgets/TextBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

kalorien1::kalorien1(QWidget* parent)
    : CalculatorWindow(QStringLiteral("kalorien1"), QStringLiteral("Kalorienbedarf"), 4590, 3495, parent)
{
    roLabel1 = ueberschrift(QStringLiteral("roLabel1"), QStringLiteral("Ø tägl. Kalorienbedarf"));
    Label1 = label(QStringLiteral("Label1"),
                   QStringLiteral("Bitte wählen Sie hier Ihr Geschlecht und geben Sie dazu Ihr Gewicht in kg an."));
    Opt_weiblich = new QRadioButton(QStringLiteral("weiblich"), body());
    Opt_weiblich->setObjectName(QStringLiteral("Opt_weiblich"));
    Opt_maennlich = new QRadioButton(QStringLiteral("männlich"), body());
    Opt_maennlich->setObjectName(QStringLiteral("Opt_maennlich"));
    sevGewicht = zahlenfeld(QStringLiteral("sevGewicht"));
    sevGewicht->setCaption(QStringLiteral("Gewicht:"));
    sevGewicht->setUnitDescr(QStringLiteral("kg"));
    Label2 = label(QStringLiteral("Label2"),
                   QStringLiteral("Ihr tägl. Kalorienbedarf (dabei ist keine Bewegung und Tätigkeit berücksichtigt) "
                                  "beträgt:"),
                   true);
    Label3 = ergebnisLabel(QStringLiteral("Label3"));
    Label4 = hinweisGarantie();

    // The outer column has no side margins, so roLabel1 runs from edge to edge; the inner one sets
    // the rest in by 120 twips.
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, twips(60));
    layout->setSpacing(twips(60));
    layout->addWidget(roLabel1);
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(twips(120), 0, twips(120), 0);
    inner->setSpacing(twips(60));
    inner->addWidget(Label1);
    auto* row = new QHBoxLayout;
    row->addWidget(Opt_weiblich);
    row->addSpacing(twips(240));
    row->addWidget(Opt_maennlich);
    row->addStretch(1);
    inner->addLayout(row);
    sevGewicht->setFixedWidth(twips(2400));
    inner->addWidget(sevGewicht);
    inner->addWidget(Label2);
    // The stretch gives the spare height to the result and keeps Label4 at the bottom.
    inner->addWidget(Label3, 1);
    inner->addWidget(Label4);
    layout->addLayout(inner, 1);

    // A switch makes both buttons emit toggled, one with false and one with true. Testing for true
    // gives one calculation per switch, with the new button's factor.
    connect(Opt_weiblich, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            m_faktor = Rechner::FaktorWeiblich;
            Neu_berechnen();
        }
    });
    connect(Opt_maennlich, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            m_faktor = Rechner::FaktorMaennlich;
            Neu_berechnen();
        }
    });
    connect(sevGewicht, &TextBox::TextChanged, this, &kalorien1::Neu_berechnen);

    // Load step: weight 0, "weiblich" chosen.
    sevGewicht->setText(QStringLiteral("0"));
    // Checking the button emits toggled, which sets the factor and fills Label3; placed before the
    // connects, it would do neither.
    Opt_weiblich->setChecked(true);
}

void kalorien1::Neu_berechnen()
{
    // Without a value m_ergebnis stays as it was, 0 at the start.
    if (const auto kcal = Rechner::kalorienbedarf(sevGewicht->Text(), m_faktor))
        m_ergebnis = *kcal;
    Label3->setText(Rechner::kalorienText(m_ergebnis));
}
