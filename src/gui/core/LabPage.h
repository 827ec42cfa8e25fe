#pragma once

#include <QWidget>

class Grid;

// Tab 4: the lab values.
class LabPage : public QWidget {
    Q_OBJECT
public:
    explicit LabPage(QWidget* parent = nullptr);

    Grid* Grid2 = nullptr;
};
