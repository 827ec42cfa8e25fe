#pragma once

#include "base/evaluation/Arztbericht.h"
#include "gui/widgets/BackgroundJob.h"
#include "gui/widgets/DialogFrame.h"

#include <QtGlobal>

#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;

// Makes the report for the doctor: fills the template, saves it under the date-time stamp,
// and on request opens it in the browser and hands it to the mail being written.
class bericht_an_arzt1 : public DialogFrame {
    Q_OBJECT
public:
    struct Quellen {
        // Everything the report shows, gathered when a run starts (tables included).
        std::function<Arztbericht::Daten()> daten;
        // Puts the report into the mail's attachments and shows the mail tab.
        std::function<void(const QString& path)> anhaengen;
    };

    explicit bericht_an_arzt1(Quellen quellen, QWidget* parent = nullptr);

    // "Bericht &erstellen": one whole run; the report's path, or empty when it failed or was
    // cancelled. The report is written on its own thread while the window stays alive.
    QString Bericht_erstellen();

    // Mail servers commonly refuse messages above this size: a larger report is attached only
    // after the user agreed.
    static constexpr qint64 MailGrenze = qint64(20) * 1024 * 1024;

    // During a run "Abbrechen", Esc and closing the window cancel it; otherwise they close.
    void reject() override;

    QCheckBox* xpCheck1 = nullptr; // "Im Browser öffnen"
    QCheckBox* xpCheck3 = nullptr; // "Als eMail-Anhang versenden"
    QProgressBar* xpProgress1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

private:
    bool mitAnhangEinverstanden(const QString& report);

    Quellen m_quellen;
    BackgroundJob::Control* m_lauf = nullptr; // the run going on, if any
};
