#pragma once

#include "gui/widgets/DialogFrame.h"

class QLabel;
class QPushButton;

// The small modeless window that reminds of an appointment due today.
class hinweis_arzttermin : public DialogFrame {
    Q_OBJECT
public:
    explicit hinweis_arzttermin(QWidget* owner);
    void setReminder(const QString& titel, const QString& text);

    QLabel* lblTitel = nullptr;
    QLabel* lblText = nullptr;
    QPushButton* Command1 = nullptr;
};
