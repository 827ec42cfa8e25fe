/*
 * Presents the further medications as an editable list in a ListWindow, adding its refused
 * characters and a pick list for one column.
 */
#include "gui/entry/weitere_medis1.h"

#include "base/core/WeitereMedis.h"
#include "gui/widgets/Grid.h"

weitere_medis1::weitere_medis1(DataStore& daten, QWidget* parent)
    : ListWindow(daten, DataStore::Table::WeitereMedis, parent, false)
{
    setObjectName(QStringLiteral("weitere_medis1"));
    setWindowTitle(QStringLiteral("Weitere Medikamente"));
    setFixedSizeTwips(10695, 4065);
    Grid1->inputFilter().setRefused(WeitereMedis::refusedCharacters());
    listeLaden();
}

QString weitere_medis1::ersteSpalte() const
{
    return WeitereMedis::keys().at(0);
}

void weitere_medis1::listeOeffnen(int col)
{
    // Only the column with the second key has a pick list; for any other column nothing is added.
    if (Grid1->ColumnKey(col) != WeitereMedis::keys().at(1))
        return;
    for (const QString& form : WeitereMedis::arzneiformen())
        Grid1->AddListItem(form);
}
