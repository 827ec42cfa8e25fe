#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "Kein Update": the manual check found nothing newer. Modeless, owned by the main window.
class update_aktuell : public QDialog {
    Q_OBJECT
public:
    explicit update_aktuell(QWidget* owner);

    QLabel* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr; // "&Okay"
};
