#pragma once

#include "gui/widgets/DialogFrame.h"

class QLabel;
class QPushButton;

// "Nachricht gesendet": shown modal after the server accepted a mail.
class gesendet1 : public DialogFrame {
    Q_OBJECT
public:
    explicit gesendet1(QWidget* parent = nullptr);

    QLabel* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr; // "&Okay"
};
