/*
 * Lays out the converter window in three sections and runs one calculation per button. The
 * constructor creates the widgets first, then arranges them in a grid under each section bar, and
 * connects the buttons last. Each handler passes the text of its input box to Rechner and writes
 * the answer to the output only if there is one. The sections share no values with each other.
 */
#include "gui/entry/rechner1.h"

#include "base/entry/Rechner.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/Draw.h"
#include "gui/widgets/TextBox.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The small grey caption under a box, naming its unit or quantity. The parent owns the label, so
// the caller can hand it straight to a layout.
QLabel* unterText(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(96, 96, 96));
    l->setPalette(pal);
    return l;
}

} // namespace

rechner1::rechner1(QWidget* parent)
    : CalculatorWindow(QStringLiteral("rechner1"), QStringLiteral("Umrechner"), 5190, 5040, parent)
{
    QWidget* b = body();
    roLabel1 = ueberschrift(QStringLiteral("roLabel1"), QStringLiteral("\"mg/dl\" <-> \"mmol/l\""));
    roLabel2 = ueberschrift(QStringLiteral("roLabel2"), QStringLiteral("HbA1c"));
    roLabel3 = ueberschrift(QStringLiteral("roLabel3"), QStringLiteral("Mittler Plasmaglucose"));
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Ergebnis bitte ausgeben in:"));
    Label1->setWordWrap(false);
    // Both radio buttons have the same parent, which is what makes them exclude each other; no
    // button group is needed.
    Option1_1 = new QRadioButton(QStringLiteral("mg/dl"), b);
    Option1_1->setObjectName(QStringLiteral("Option1_1"));
    Option1_0 = new QRadioButton(QStringLiteral("mmol/l"), b);
    Option1_0->setObjectName(QStringLiteral("Option1_0"));
    sevMG = zahlenfeld(QStringLiteral("sevMG"));
    sevMMOL = zahlenfeld(QStringLiteral("sevMMOL"));
    sevBlutzucker = zahlenfeld(QStringLiteral("sevBlutzucker"));
    sevHbA1c = zahlenfeld(QStringLiteral("sevHbA1c"));
    Ergebnis_HbA1c = label(QStringLiteral("Ergebnis_HbA1c"), QString(), true);
    mittlere = label(QStringLiteral("mittlere"), QString(), true);
    // The two results are labels, not boxes, so they can't be typed into. They stay empty until
    // their first calculation succeeds.
    for (QLabel* l : {Ergebnis_HbA1c, mittlere}) {
        l->setWordWrap(false);
        l->setAlignment(Qt::AlignCenter);
    }
    const auto button = [b](const QString& name, const QString& text) {
        auto* p = new QPushButton(text, b);
        p->setObjectName(name);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a number
        // box could then press one of them.
        p->setAutoDefault(false);
        p->setMinimumWidth(twips(1215));
        return p;
    };
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("Berechnen"));
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("Berechnen"));
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("Berechnen"));
    Command4 = button(QStringLiteral("Command4"), QStringLiteral("&Schließen"));

    auto* layout = new QVBoxLayout(b);
    layout->setContentsMargins(0, 0, 0, twips(90));
    layout->setSpacing(twips(90));
    // Adds a bar with an empty grid below it and returns the grid to be filled. Columns 0 and 1
    // share the spare width equally; column 2, where the button goes, gets no stretch. The
    // sections appear in the order of the calls.
    const auto section = [&](SectionBar* bar) {
        layout->addWidget(bar);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(twips(120), 0, twips(120), 0);
        grid->setHorizontalSpacing(twips(120));
        grid->setVerticalSpacing(0);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        layout->addLayout(grid);
        return grid;
    };

    QGridLayout* g1 = section(roLabel1);
    auto* options = new QHBoxLayout;
    options->addWidget(Label1);
    options->addSpacing(twips(120));
    options->addWidget(Option1_1);
    options->addWidget(Option1_0);
    options->addStretch(1);
    // Spans all three columns, so the long caption and the options do not widen the column of the
    // first box.
    g1->addLayout(options, 0, 0, 1, 3);
    g1->addWidget(sevMG, 1, 0);
    g1->addWidget(sevMMOL, 1, 1);
    g1->addWidget(Command1, 1, 2);
    g1->addWidget(unterText(b, QStringLiteral("mg/dl")), 2, 0);
    g1->addWidget(unterText(b, QStringLiteral("mmol/l")), 2, 1);

    QGridLayout* g2 = section(roLabel2);
    g2->addWidget(sevBlutzucker, 0, 0);
    g2->addWidget(Ergebnis_HbA1c, 0, 1);
    g2->addWidget(Command2, 0, 2);
    g2->addWidget(unterText(b, QStringLiteral("mg/dl")), 1, 0);

    QGridLayout* g3 = section(roLabel3);
    g3->addWidget(sevHbA1c, 0, 0);
    g3->addWidget(mittlere, 0, 1);
    g3->addWidget(Command3, 0, 2);
    g3->addWidget(unterText(b, QStringLiteral("HbA1c")), 1, 0);

    // Takes up the spare height, which keeps the line and the close button at the bottom edge.
    layout->addStretch(1);
    auto* line = new QFrame(b);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(twips(120), 0, twips(120), 0);
    footer->addStretch(1);
    footer->addWidget(Command4);
    layout->addLayout(footer);

    connect(Command1, &QPushButton::clicked, this, &rechner1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &rechner1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &rechner1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &QDialog::reject);
}

// The option names the unit of the result, so the input is read from the other box: with "mmol/l"
// checked, sevMG is read and sevMMOL is overwritten. With neither option checked, nothing changes.
void rechner1::Command1_Click()
{
    guarded(
        [this] {
            if (Option1_0->isChecked()) {
                // No value comes back when the text can't be converted, and the target box then
                // keeps what it held.
                if (const auto mmol = Rechner::mgZuMmol(sevMG->Text()))
                    sevMMOL->setText(*mmol);
            } else if (Option1_1->isChecked()) {
                if (const auto mg = Rechner::mmolZuMg(sevMMOL->Text()))
                    sevMG->setText(*mg);
            }
        },
        ReportKind::Window, this);
}

// Estimates HbA1c from the mean glucose in mg/dl; the unit option of the first section has no
// influence here. Without a usable number the earlier result stays on display.
void rechner1::Command2_Click()
{
    guarded(
        [this] {
            if (const auto text = Rechner::hba1cAusMittelwert(sevBlutzucker->Text()))
                Ergebnis_HbA1c->setText(*text);
        },
        ReportKind::Window, this);
}

// The opposite direction to Command2_Click(), with its own input box and result label, so neither
// calculation overwrites the other's figures.
void rechner1::Command3_Click()
{
    guarded(
        [this] {
            if (const auto text = Rechner::mittlerePlasmaglucose(sevHbA1c->Text()))
                mittlere->setText(*text);
        },
        ReportKind::Window, this);
}
