#pragma once

#include <QWidget>

// Tab 2: the personal data.
class PersonPage : public QWidget {
    Q_OBJECT
public:
    explicit PersonPage(QWidget* parent = nullptr);
};
