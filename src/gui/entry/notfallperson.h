#pragma once

#include "gui/widgets/LineFileDialog.h"

class TextBox;

// The person to tell in an emergency: nine boxes kept in notfallperson.dat.
class notfallperson : public LineFileDialog {
    Q_OBJECT
public:
    explicit notfallperson(RecordSet& records, QWidget* parent = nullptr);

    void Notfallperson_laden();

    TextBox* nfpAnrede = nullptr;
    TextBox* nfpVorname = nullptr;
    TextBox* nfpNachname = nullptr;
    TextBox* nfpStrasse = nullptr;
    TextBox* nfpPLZ = nullptr;
    TextBox* nfpOrt = nullptr;
    TextBox* nfpTelefon = nullptr;
    TextBox* nfpArbeit = nullptr;
    TextBox* nfpMobil = nullptr;
};
