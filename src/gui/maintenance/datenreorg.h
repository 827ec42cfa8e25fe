#pragma once

#include "base/maintenance/Datenreorg.h"
#include "gui/widgets/DialogFrame.h"

#include <QByteArray>

class Grid;
class QLabel;
class QProgressBar;
class QPushButton;

// One step of the import of the previous edition's files: shows the old file in its old layout
// (Grid1) and, on "&Reorganisieren", converts it into the current layout (Grid2) and writes it
// back whole. "&Abbrechen" or the close box, also in the middle of a step, closes the window and
// leaves the file byte for byte as it was; once written, the file is converted whole.
class ReorgWindow : public DialogFrame {
    Q_OBJECT
public:
    // zeitNamen: the captions of the diary's glucose columns (the names of the measuring times).
    ReorgWindow(Datenreorg::Teil teil, const QStringList& zeitNamen, QWidget* parent = nullptr);

    Grid* Grid1 = nullptr;    // old layout
    Grid* Grid2 = nullptr;    // current layout
    QLabel* Label1 = nullptr; // status
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar1a = nullptr;
    QPushButton* Command1 = nullptr; // "&Reorganisieren"
    QPushButton* Command2 = nullptr; // "&Abbrechen"

    Datenreorg::Teil teil() const { return m_teil; }
    QString dateipfad() const;
    bool isRunning() const { return m_running; }

    void altes_Format_laden();
    void neues_Format_anlegen();
    // Converts and writes; the window is then accepted (converted) or rejected (cancelled or failed).
    void Reorganisieren();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void addColumns(Grid* grid, int count);
    bool step(int done, int total);
    void abgebrochen();
    void abschlussmeldung();

    Datenreorg::Teil m_teil;
    QStringList m_zeitNamen;
    QByteArray m_alt;
    bool m_running = false;
    bool m_cancel = false;
};

// Step 1 of 2: messungen.dat.
class datenreorg : public ReorgWindow {
    Q_OBJECT
public:
    explicit datenreorg(const QStringList& zeitNamen, QWidget* parent = nullptr);
};

// Step 2 of 2: laborwerte.dat.
class datenreorg2 : public ReorgWindow {
    Q_OBJECT
public:
    explicit datenreorg2(QWidget* parent = nullptr);
};

// What the import of the previous edition's files changed.
enum class Datenimport { Unveraendert, NurMessungen, Beide };

// The help page of context 220, then both steps one after the other.
Datenimport Datenimport_starten(const QStringList& zeitNamen, QWidget* parent);
