#pragma once

#include <QLabel>
#include <QRect>
#include <QString>

// Window sizes and places are given in twips: 15 twips to a pixel (96 dpi).
constexpr int twips(int t)
{
    return (t >= 0 ? t + 7 : t - 7) / 15;
}

inline QRect twipsRect(int x, int y, int w, int h)
{
    return QRect(twips(x), twips(y), twips(w), twips(h));
}

// A label at a fixed place, as the pages without layouts have them.
inline QLabel* placedLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(twipsRect(x, y, w, h));
    return l;
}
