/*
 * Links a gram box and a calorie box so that a change in either one updates the other and the
 * result label. Each box reports its change to its own handler, which has Rechner convert the text
 * and then writes the opposite box through schreiben(). The flag m_schreibt is set during that
 * write and silences the other handler, which would otherwise answer back. The derived classes at
 * the end only supply the texts and the unit.
 */
#include "gui/entry/UnitCalculatorWindow.h"

#include "gui/widgets/Draw.h"
#include "gui/widgets/TextBox.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QVBoxLayout>

UnitCalculatorWindow::UnitCalculatorWindow(const QString& objectName, const QString& caption, const QString& heading,
                                           const Rechner::Einheit& einheit, QWidget* parent)
    : CalculatorWindow(objectName, caption, 4590, 3495, parent), m_einheit(einheit)
{
    roLabel1 = ueberschrift(QStringLiteral("roLabel1"), heading);
    Label1 = label(QStringLiteral("Label1"),
                   QStringLiteral("Bitte geben entweder die Kalorien eines Produktes oder die Kohlenhydrate in Gramm "
                                  "in die entsprechende Maske ein."));
    sevKCAL = zahlenfeld(QStringLiteral("sevKCAL"));
    sevKCAL->setCaption(QStringLiteral("Anzahl der Kohlenhydrate:"));
    sevKCAL->setUnitDescr(QStringLiteral("g"));
    sevKalorien = zahlenfeld(QStringLiteral("sevKalorien"));
    sevKalorien->setCaption(QStringLiteral("Anzahl der Kalorien:"));
    sevKalorien->setUnitDescr(QStringLiteral("kcal"));
    // Captions and units line up in one column each.
    for (TextBox* box : {sevKCAL, sevKalorien}) {
        // Both boxes need the same two widths, or their input fields would no longer stand under
        // each other.
        box->setCaptionWidth(2400);
        box->setUnitDescrWidth(450);
    }
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Dies entspricht:"), true);
    Label3 = ergebnisLabel(QStringLiteral("Label3"));
    Label4 = hinweisGarantie();

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, twips(60));
    layout->setSpacing(twips(60));
    layout->addWidget(roLabel1);
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(twips(120), 0, twips(120), 0);
    inner->setSpacing(twips(60));
    inner->addWidget(Label1);
    inner->addWidget(sevKCAL);
    inner->addWidget(sevKalorien);
    inner->addWidget(Label2);
    // The result label has the only stretch in this column, so it takes the spare height.
    inner->addWidget(Label3, 1);
    inner->addWidget(Label4);
    layout->addLayout(inner, 1);

    // Connected before the boxes get their first text, so that setting "0" runs the handlers and
    // fills Label3.
    connect(sevKCAL, &TextBox::TextChanged, this, &UnitCalculatorWindow::grammGeaendert);
    connect(sevKalorien, &TextBox::TextChanged, this, &UnitCalculatorWindow::kalorienGeaendert);

    // Load step: both boxes "0", which gives "0,0" units.
    sevKCAL->setText(QStringLiteral("0"));
    sevKalorien->setText(QStringLiteral("0"));
}

void UnitCalculatorWindow::grammGeaendert()
{
    // True here means the calorie handler is writing this box. Going on would rewrite the calories
    // while the user types them, turning "2," into a finished number.
    if (m_schreibt)
        return;
    // No result means the text is not a number. The other box and the label then keep the last
    // valid values, for instance while the box is empty.
    const auto e = Rechner::ausGramm(sevKCAL->Text(), m_einheit);
    if (!e)
        return;
    Label3->setText(e->ergebnis);
    schreiben(sevKalorien, e->kalorien);
}

void UnitCalculatorWindow::kalorienGeaendert()
{
    if (m_schreibt)
        return;
    // Mirrors grammGeaendert() with the roles swapped: the calories are the input, and the grams
    // are the box written.
    const auto e = Rechner::ausKalorien(sevKalorien->Text(), m_einheit);
    if (!e)
        return;
    schreiben(sevKCAL, e->gramm);
    Label3->setText(e->ergebnis);
}

void UnitCalculatorWindow::schreiben(TextBox* box, const QString& text)
{
    // The box written here reports its change; its handler must not write back into the box
    // the user is typing in.
    QScopedValueRollback<bool> guard(m_schreibt, true);
    box->setText(text);
}

// With 12 g to the unit, 30 g of carbohydrate make 2.5 units.
be_rechner::be_rechner(QWidget* parent)
    : UnitCalculatorWindow(QStringLiteral("be_rechner"), QStringLiteral("Broteinheiten ermitteln"),
                           QStringLiteral("Broteinheiten (BE) ermitteln"), Rechner::BE, parent)
{
}

// With 10 g to the unit, the same 30 g make 3 units.
ke_berechnen::ke_berechnen(QWidget* parent)
    : UnitCalculatorWindow(QStringLiteral("ke_berechnen"), QStringLiteral("Kohlenhydrateinheit berechnen"),
                           QStringLiteral("Kohlenhydrateinheiten (KE / KHE) ermitteln"), Rechner::KE, parent)
{
}
