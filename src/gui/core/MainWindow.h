#pragma once

class QWidget;

// What a subsystem's controller may ask of the main window, and nothing more: the controllers
// (diary and lab tabs, mail, evaluation, print, maintenance) take this and what they work on,
// never Form1 itself, so no subsystem reaches into another's controls.
class MainWindow {
public:
    virtual ~MainWindow() = default;

    // The tab of the mail being written.
    static constexpr int MailTab = 5;

    // The parent of the windows a command opens.
    virtual QWidget* window() = 0;
    // Makes tab n (1-based) the current one, as a click on it would.
    virtual void showTab(int n) = 0;
    // Quit with the run count (the update module's start).
    virtual void Programm_schliessen() = 0;
    // Every window closed and the program ended, without the run count.
    virtual void alle_Forms_entladen() = 0;

protected:
    MainWindow() = default;
    MainWindow(const MainWindow&) = default;
    MainWindow& operator=(const MainWindow&) = default;
};
