#pragma once

#include <QWidget>

class QLabel;

// Tab 1: the welcome picture with the version, the next appointments and the start-count reminder.
class WelcomePage : public QWidget {
    Q_OBJECT
public:
    explicit WelcomePage(QWidget* parent = nullptr);

    QLabel* Picture1 = nullptr;
    QLabel* Label3 = nullptr; // "Version:"
    QLabel* Label4 = nullptr; // the version
    QLabel* Label5 = nullptr; // "Nächste Besprechung:"
    QLabel* Label6 = nullptr; // "Nächste Blutabnahme:"
    QLabel* Label7 = nullptr; // blood-test date
    QLabel* Label8 = nullptr; // discussion date
    QLabel* Label9 = nullptr; // start-count reminder
};
