#pragma once

#include <QWidget>

class Grid;
class QMenu;
class QPushButton;
class QToolButton;

// Tab 4: the lab values with their command buttons.
class LabPage : public QWidget {
    Q_OBJECT
public:
    explicit LabPage(QWidget* parent = nullptr);

    QPushButton* Command13 = nullptr; // "Neue Laborwerte"
    QPushButton* Command11 = nullptr; // "Laborwerte bearbeiten"
    QToolButton* Command12 = nullptr; // "Laborwerte löschen..." with its menu
    QMenu* Command12Menu = nullptr;
    QPushButton* Command18 = nullptr; // "&Drucken"
    Grid* Grid2 = nullptr;
};
