#include "gui/entry/gewichtsliste.h"

#include "base/core/Gewichte.h"
#include "gui/widgets/Fehler.h"
#include "gui/entry/bmi1.h"
#include "gui/widgets/Modal.h"
#include "gui/widgets/Grid.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

gewichtsliste::gewichtsliste(DataStore& daten, QWidget* parent)
    : ListWindow(daten, DataStore::Table::Gewichte, parent, true)
{
    setObjectName(QStringLiteral("gewichtsliste"));
    setWindowTitle(QStringLiteral("Gewichtsliste"));
    setBanner(QIcon(), QStringLiteral("Ihr aktuelles Gewicht"),
              QStringLiteral("Bei Gewichtsreduktion bitte einmal pro Woche das aktuelle Gewicht."));
    setFixedSizeTwips(3735, 5850);
    // The hint takes three lines in this narrow window: the banner grows by one.
    banner()->setFixedHeight(twips(1320));
    Grid1->inputFilter().setRefused(Gewichte::refusedCharacters());
    Grid1->setDecimalCommaColumn(Gewichte::keys().at(1)); // "90.1" typed the English way is stored "90,1"

    // The hint of this list stands under the table, plain, and keeps its room while empty.
    Label11 = Label1;
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setFont(font());
    Label11->setPalette(palette());
    Label11->setWordWrap(true);
    Label11->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label11->setFixedHeight(twips(750)); // three lines of the hint
    if (auto* spalte = qobject_cast<QVBoxLayout*>(Grid1->parentWidget()->layout())) {
        spalte->removeWidget(Label11);
        spalte->addWidget(Label11);
    }

    gewicht = new QLabel(QStringLiteral("n/v"), body());
    gewicht->setObjectName(QStringLiteral("gewicht"));
    gewicht->hide();

    // "BMI" between the delete key and the close key.
    auto* bmi = new QAction(QStringLiteral("BMI"), Coolbar1);
    bmi->setObjectName(QStringLiteral("bodymass"));
    bmi->setData(QStringLiteral("bodymass"));
    bmi->setToolTip(QStringLiteral("<b>Aktuelle Datenzeile</b><br>Wertet den Body-Mass-Index aus."));
    QAction* schliessen = Coolbar1->findChild<QAction*>(QStringLiteral("schlie_bar"));
    Coolbar1->insertAction(schliessen, bmi);
    if (auto* knopf = qobject_cast<QToolButton*>(Coolbar1->widgetForAction(bmi))) {
        knopf->setToolButtonStyle(Qt::ToolButtonTextOnly);
        QFont fett = knopf->font();
        fett.setBold(true);
        knopf->setFont(fett);
    }
    connect(bmi, &QAction::triggered, this, [this] { Coolbar1_ButtonClick(QStringLiteral("bodymass")); });

    // A new row takes its place by date before it is written.
    disconnect(Grid1, &Grid::RowAdded, this, nullptr);
    connect(Grid1, &Grid::RowAdded, this, [this] {
        Label11->hide();
        Label11->clear();
        einsortieren();
        gewichtUebernehmen(Grid1->CurrentRow());
        Gewicht_speichern();
    });
    connect(Grid1, &Grid::RowEdited, this, [this] { einsortieren(); });
    // The chosen row's weight changed in place: the index is computed from what it holds now.
    connect(Grid1, &Grid::RowSaved, this, [this] { gewichtUebernehmen(Grid1->CurrentRow()); });

    Gewicht_laden();
    Label11->show();

    connect(Grid1, &Grid::CurrentRowChanged, this, [this](int row) { gewichtUebernehmen(row); });
}

void gewichtsliste::Gewicht_laden()
{
    listeLaden();
    // The row the load makes current is shown as the chosen one, so "BMI" takes its weight
    // without a click on it first.
    gewicht->setText(QStringLiteral("n/v"));
    gewichtUebernehmen(Grid1->CurrentRow());
}

void gewichtsliste::Coolbar1_ButtonClick(const QString& key)
{
    if (key == QLatin1String("bodymass"))
        bodymass();
    else
        ListWindow::Coolbar1_ButtonClick(key);
}

QString gewichtsliste::ersteSpalte() const
{
    return Gewichte::keys().at(0);
}

void gewichtsliste::bodymass()
{
    openModal<bmi1>(this, m_store.records(), [this] { return gewicht->text(); });
}

void gewichtsliste::gewichtUebernehmen(int row)
{
    if (row < 1 || row > Grid1->RowCount())
        return;
    gewicht->setText(Grid1->CellText(row, 2));
}

void gewichtsliste::einsortieren()
{
    guarded([this] { Grid1->Resort(); }, ReportKind::Window, this);
    // The sort moves the current row without the view following it: the row just typed
    // would otherwise vanish from sight in a long list.
    Grid1->scrollTo(Grid1->currentIndex());
}
