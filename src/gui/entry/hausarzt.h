#pragma once

#include "gui/widgets/LineFileDialog.h"

class TextBox;

// The family doctor: twelve boxes kept in hausarzt.dat. The web address opens in the browser
// and the e-mail address as a new mail from the buttons of their boxes.
class hausarzt : public LineFileDialog {
    Q_OBJECT
public:
    explicit hausarzt(RecordSet& records, QWidget* parent = nullptr);

    void Hausarzt_laden();
    // The buttons of docInternet and docEmail.
    void docInternet_ButtonClick();
    void docEmail_ButtonClick();

    TextBox* docAnrede = nullptr;
    TextBox* docVorname = nullptr;
    TextBox* docNachname = nullptr;
    TextBox* docSchwerpunkt = nullptr;
    TextBox* docStrasse = nullptr;
    TextBox* docPLZ = nullptr;
    TextBox* docOrt = nullptr;
    TextBox* docTelefon = nullptr;
    TextBox* docFax = nullptr;
    TextBox* docMobil = nullptr;
    TextBox* docInternet = nullptr;
    TextBox* docEmail = nullptr;
};
