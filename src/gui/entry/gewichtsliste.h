#pragma once

#include "gui/widgets/ListWindow.h"

class QLabel;

// The weight list, edited in place and kept in gewicht.dat, newest weighing first: a view of
// the data model's table, which the print menu, the report and the export read too. Its
// toolbar also opens the body-mass index for the weight of the current row.
class gewichtsliste : public ListWindow {
    Q_OBJECT
public:
    explicit gewichtsliste(DataStore& daten, QWidget* parent = nullptr);

    void Gewicht_laden();
    bool Gewicht_speichern() { return listeSpeichern(); } // false when the file could not be written

    // The keys of every list window, and "bodymass": the body-mass index, modal, over this list.
    void Coolbar1_ButtonClick(const QString& key);

    // Hidden: the weight of the current row (the row the load made current, or the one the
    // table last reported), "n/v" while the list has no row.
    QLabel* gewicht = nullptr;
    // The hint while a new row is typed, under the table.
    QLabel* Label11 = nullptr;

protected:
    QString ersteSpalte() const override;

private:
    void bodymass();
    void gewichtUebernehmen(int row);
    // Puts a new or edited row in its place by date and keeps it in view.
    void einsortieren();
};
