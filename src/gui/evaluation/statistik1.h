#pragma once

#include "gui/widgets/DialogFrame.h"

#include <QPointer>

class GridModel;
class QLabel;
class QProgressBar;
class StatisticsPage;

// The evaluation's progress window: runs once per start() over the diary table, shows the
// live counts, writes the results onto the statistics tab and closes. "&Abbrechen", Esc and the
// close box stop a run; the tab then stays as it was.
class statistik1 : public DialogFrame {
    Q_OBJECT
public:
    statistik1(const GridModel* messungen, StatisticsPage* page, QWidget* owner);

    // Runs the evaluation once, when the event loop next turns (the window is shown by then);
    // unit is the glucose unit of the settings.
    void start(const QString& unit);
    bool isRunning() const { return m_running; }

    QProgressBar* ProgressBar1a = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label1 = nullptr; // empty fields so far
    QLabel* Label2 = nullptr; // filled fields so far
    QLabel* Label6_0 = nullptr;
    QLabel* Label6_1 = nullptr; // the unit
    QPushButton* Command2 = nullptr;

signals:
    // The run is over: done, cancelled or failed; "&Auswerten" may be pressed again.
    void finished();

public:
    // Esc ends the window here; it stops the run like the close box.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void run();
    void cancel();
    // Sends finished() once per start.
    void finish();

    const GridModel* m_messungen;
    QPointer<StatisticsPage> m_page;
    QString m_unit;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_finished = false;
};
