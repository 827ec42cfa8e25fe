#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "Neues Update": modeless, owned by the main window. "&Update starten" asks the owner to
// start the updater (startRequested); "&Ignorieren" and Esc close it.
class update_vorhanden : public QDialog {
    Q_OBJECT
public:
    explicit update_vorhanden(QWidget* owner);

    // Shows the new version; a long one is drawn smaller so that it reads whole.
    void setVersion(const QString& version);

    QLabel* Label1 = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* updVersion = nullptr;
    QPushButton* Command1 = nullptr; // "&Ignorieren"
    QPushButton* Command2 = nullptr; // "&Update starten"

signals:
    void startRequested();

private:
    int versionRoom() const;
};
