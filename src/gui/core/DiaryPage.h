#pragma once

#include <QWidget>

class Grid;
class QMenu;
class QPushButton;
class QToolButton;

// Tab 3: the glucose diary with its command buttons.
class DiaryPage : public QWidget {
    Q_OBJECT
public:
    explicit DiaryPage(QWidget* parent = nullptr);

    QPushButton* Command7 = nullptr;  // "Neue Messung"
    QPushButton* Command10 = nullptr; // "Messung bearbeiten"
    QToolButton* Command8 = nullptr;  // "Messung löschen..." with its menu
    QMenu* Command8Menu = nullptr;
    QPushButton* Command17 = nullptr; // "&Drucken"
    Grid* Grid1 = nullptr;
};
