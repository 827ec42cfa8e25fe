#pragma once

#include "gui/core/Form1.h"
#include "GuiFixtures.h"
#include "gui/evaluation/StatisticsPage.h"

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPushButton>

// The statistics tab's controls of a main window, found by their names.
namespace StatisticsTab {

inline QLabel* label(const Form1& main, int index)
{
    return child<QWidget>(main, "tabStatistik")->findChild<QLabel*>(QStringLiteral("lblStatistik_%1").arg(index));
}
// 0..4 per measuring time, 5 all values.
inline QFrame* bar(const Form1& main, int index)
{
    return child<QWidget>(main, "tabStatistik")->findChild<QFrame*>(QStringLiteral("Shape1_%1").arg(index));
}
inline QList<QFrame*> bars(const Form1& main)
{
    QList<QFrame*> out;
    for (int i = 0; i <= 5; ++i)
        out << bar(main, i);
    return out;
}
inline QFrame* rule(const Form1& main, int index)
{
    return child<QWidget>(main, "tabStatistik")->findChild<QFrame*>(QStringLiteral("Line1_%1").arg(index));
}
// The dashed marker at the end of the overall bar.
inline QFrame* marker(const Form1& main)
{
    return child<QWidget>(main, "tabStatistik")->findChild<QFrame*>(QStringLiteral("Line2"));
}
// "&Auswerten".
inline QPushButton* button(const Form1& main)
{
    return child<QWidget>(main, "tabStatistik")->findChild<QPushButton*>(QStringLiteral("Command5"));
}

} // namespace StatisticsTab
