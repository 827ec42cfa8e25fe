#pragma once

#include "gui/widgets/ListWindow.h"

// The list of further medications, edited in place and kept in weitere_medis.dat: a view of
// the data model's table, which the print menu and the report read too.
class weitere_medis1 : public ListWindow {
    Q_OBJECT
public:
    explicit weitere_medis1(DataStore& daten, QWidget* parent = nullptr);

protected:
    QString ersteSpalte() const override;
    void listeOeffnen(int col) override;
};
