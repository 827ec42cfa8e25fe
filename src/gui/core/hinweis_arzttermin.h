#pragma once

#include "gui/widgets/DialogFrame.h"

class QLabel;
class QPushButton;

// The small modeless window that reminds of an appointment due today. It shows centred over
// its owner (on the screen while the owner is not shown yet); reminders open at the same time
// stand side by side, so each can be read.
class hinweis_arzttermin : public DialogFrame {
    Q_OBJECT
public:
    explicit hinweis_arzttermin(QWidget* owner);
    void setReminder(const QString& titel, const QString& text);

    QLabel* lblTitel = nullptr;
    QLabel* lblText = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void arrange();
    quint64 m_order; // reminders stand in the order they were made
};
