#include "gui/entry/bmi1.h"

#include "base/entry/Bmi.h"
#include "gui/core/Fehler.h"
#include "gui/widgets/Draw.h"
#include "gui/widgets/TextBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

bmi1::bmi1(std::function<QString()> gewicht, QWidget* parent)
    : DialogFrame(parent, false, false), m_gewicht(std::move(gewicht))
{
    setObjectName(QStringLiteral("bmi1"));
    setWindowTitle(QStringLiteral("Body-Mass-Index"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    // Client area: the outer 3960 x 3795 less the tool window's border and caption.
    setFixedSizeTwips(3870, 3780);

    Label1 = new QLabel(QStringLiteral("Geben Sie Ihre Körpergröße in cm ein:"), body());
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont fett = Label1->font();
    fett.setBold(true);
    Label1->setFont(fett);

    bmi_groesse = new TextBox(body());
    bmi_groesse->setObjectName(QStringLiteral("bmi_groesse"));
    bmi_groesse->setUnitDescr(QStringLiteral("cm"));
    bmi_groesse->setAlignment(1);

    xpCheck1 = new QCheckBox(QStringLiteral("Größe speichern"), body());
    xpCheck1->setObjectName(QStringLiteral("xpCheck1"));

    Command1 = new QPushButton(QStringLiteral("&Berechnen"), body());
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(fett);
    Command1->setAutoDefault(false);

    roLabel4 = new SectionBar(QStringLiteral("Ihr BMI-Wert lautet:"), QColor(129, 169, 226), QColor(221, 236, 254), body());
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
    Label6->setMinimumHeight(twips(1455));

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

    connect(Command1, &QPushButton::clicked, this, [this] { BMI_berechnen(); });

    // The load step: the kept height, and with it the index at once.
    Groesse_laden();
    if (xpCheck1->isChecked())
        BMI_berechnen();
}

void bmi1::Groesse_laden()
{
    const LineFile::Record record = LineFile::laden(Bmi::path(), Bmi::layout());
    bmi_groesse->setText(record.values.at(0));
    xpCheck1->setChecked(LineFile::flagValue(record.values.at(1)).value_or(0) == 1);
    if (record.error)
        Fehler_anzeigen(*record.error, this);
}

bool bmi1::BMI_berechnen()
{
    return guarded(
        [this] {
            LineFile::speichern(Bmi::path(), Bmi::layout(), Bmi::dateiWerte(xpCheck1->isChecked(), bmi_groesse->Text()));
            const double bmi = Bmi::berechnen(bmi_groesse->Text(), m_gewicht ? m_gewicht() : QStringLiteral("n/v"));
            const QString wert = Bmi::wertText(bmi);
            const QString klasse = Bmi::klasse(bmi);
            Label4->setText(wert);
            if (!klasse.isEmpty())
                Label6->setText(QString(klasse).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        },
        ReportKind::Box, this);
}
