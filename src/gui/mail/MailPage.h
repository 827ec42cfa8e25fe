#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// Tab 5: the mail composer.
class MailPage : public QWidget {
    Q_OBJECT
public:
    explicit MailPage(QWidget* parent = nullptr);

    QLabel* lblStatus = nullptr;
    QProgressBar* xpProgress1 = nullptr;
};
