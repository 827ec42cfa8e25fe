#include "gui/entry/weitere_medis1.h"

#include "base/entry/WeitereMedis.h"
#include "gui/widgets/Grid.h"
#include "gui/widgets/TableFile.h"

weitere_medis1::weitere_medis1(QWidget* parent) : ListWindow(parent, false)
{
    setObjectName(QStringLiteral("weitere_medis1"));
    setWindowTitle(QStringLiteral("Weitere Medikamente"));
    setFixedSizeTwips(10695, 4065);
    Grid1->inputFilter().setRefused(WeitereMedis::refusedCharacters());
    Medis_laden();
}

void weitere_medis1::Medis_laden()
{
    m_geladen = TableFile::laden(
        Grid1,
        [this](GridModel& model) {
            Grid1->setLayoutValue(1);
            if (model.ColumnCount() == 0)
                WeitereMedis::addColumns(model);
            Grid1->setDisplayOptions(true);
            Grid1->setCellEditing(true);
            WeitereMedis::load(model, WeitereMedis::path());
        },
        this);
}

bool weitere_medis1::Medis_speichern()
{
    return TableFile::speichern(
        Grid1, [](const GridModel& model) { WeitereMedis::save(model, WeitereMedis::path()); }, this,
        ReportKind::Box);
}

QString weitere_medis1::ersteSpalte() const
{
    return WeitereMedis::keys().at(0);
}

void weitere_medis1::listeOeffnen(int col)
{
    if (Grid1->ColumnKey(col) != WeitereMedis::keys().at(1))
        return;
    for (const QString& form : WeitereMedis::arzneiformen())
        Grid1->AddListItem(form);
}
