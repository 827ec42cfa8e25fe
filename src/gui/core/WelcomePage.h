#pragma once

#include <QWidget>

class QLabel;
class RecordSet;

// Tab 1: the welcome picture with the version, the next appointments and the start-count reminder.
// The two appointment labels show the record set's check-up when asked, whenever it was written
// and when the records were read again.
class WelcomePage : public QWidget {
    Q_OBJECT
public:
    explicit WelcomePage(RecordSet& records, QWidget* parent = nullptr);

    // The two appointment labels from the record set as it stands.
    void showAppointments();

    // The version under "Version:" and the reminder of the start count.
    void setVersion(const QString& version);
    void setStartHint(const QString& text);
    // The two appointment labels; a click on either opens the check-up dates (the main menu's
    // entry points "Label7" and "Label8").
    QLabel* bloodTestLabel() const { return Label7; }
    QLabel* discussionLabel() const { return Label8; }

private:
    RecordSet& m_records;
    QLabel* Picture1 = nullptr;
    QLabel* Label3 = nullptr; // "Version:"
    QLabel* Label4 = nullptr; // the version
    QLabel* Label5 = nullptr; // "Nächste Besprechung:"
    QLabel* Label6 = nullptr; // "Nächste Blutabnahme:"
    QLabel* Label7 = nullptr; // blood-test date
    QLabel* Label8 = nullptr; // discussion date
    QLabel* Label9 = nullptr; // start-count reminder
};
