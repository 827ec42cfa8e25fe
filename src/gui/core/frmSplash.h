#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class Form1;

// The start-up window: six short steps with a progress bar, then the main window.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Shows the window and runs the steps; returns the loaded and shown main window,
    // or nullptr after a failure.
    Form1* laden();

    // Seconds each step waits; tests shorten it.
    static void setStepSeconds(double seconds);

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* lblFooter = nullptr;
};
