#pragma once

#include "base/evaluation/Auswertung.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class Settings;

// Tab 6: the evaluation's figures, bars and the "&Auswerten" button. The captions of the five
// measuring times follow the settings.
class StatisticsPage : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsPage(const Settings& settings, QWidget* parent = nullptr);

    // The results of an evaluation: counts always; averages, unit and bars only when the
    // unit is known, else those keep what they showed. Bars too long for the tab all shrink
    // by one factor. The dashed marker moves to the end of the overall bar.
    void showResults(const Auswertung::Anzeige& anzeige);
    // The captions of the five measuring times (settings lines 1 to 5).
    void setTimeNames(const QStringList& names);

    // The dashed marker stays hidden until an evaluation placed it.
    void hideMarker();
    // "&Auswerten": the evaluation controller runs it and holds it disabled meanwhile; the main
    // menu knows it as the entry point "Command5".
    QPushButton* evaluateButton() const { return Command5; }

private:
    QVector<QLabel*> lblStatistik; // index as on the page, 0..31
    QVector<QFrame*> Shape1;       // 0..4 per measuring time, 5 all values
    QVector<QFrame*> Line1;
    QFrame* Line2 = nullptr; // the dashed marker
    QPushButton* Command5 = nullptr;
};
