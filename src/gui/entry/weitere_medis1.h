#pragma once

#include "gui/widgets/ListWindow.h"

// The list of further medications, edited in place and kept in weitere_medis.dat. The print
// menu and the report read Grid1 of the same window, loaded hidden once.
class weitere_medis1 : public ListWindow {
    Q_OBJECT
public:
    explicit weitere_medis1(QWidget* parent = nullptr);

    void Medis_laden();
    bool Medis_speichern(); // false when the file could not be written

    void listeLaden() override { Medis_laden(); }
    bool listeSpeichern() override { return Medis_speichern(); }

    // False when the last load did not finish; the window then never writes its file.
    bool geladen() const { return m_geladen; }

protected:
    QString ersteSpalte() const override;
    void listeOeffnen(int col) override;

private:
    bool m_geladen = false;
};
