#pragma once

#include "gui/widgets/DialogFrame.h"

#include <QString>
#include <QTreeWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class TextBox;
struct BackupMailResult;

// The folder list of the backup dialog: the chain of folders from the root down to the current
// one, and the current folder's own folders below it. A double click or Enter on a folder opens it.
class FolderList : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    QString path() const { return m_path; }
    // Shows the folder; false (and nothing changes) when it cannot be read.
    bool setPath(const QString& folder);

signals:
    void pathChanged(const QString& folder);

private:
    QString m_path;
};

// At the start, before anything is loaded: finishes or undoes a restore that a crash cut off and
// tells the user in one sentence which it did.
void Ruecksicherung_beim_Start(const QString& datenordner, QWidget* parent = nullptr);

// The backup window: backs up the data files into a container in the folder shown, restores the
// container picked in the file list (asked first, all or nothing, with a safety copy of the data
// as they were), deletes a container, and mails a fresh backup to the maker's support.
class datensicherung1 : public DialogFrame {
    Q_OBJECT
public:
    explicit datensicherung1(QWidget* parent = nullptr);
    ~datensicherung1() override;

    // Places (the Glycora folder, the home folder, mounted volumes, the file system root).
    QComboBox* Drive1 = nullptr;
    FolderList* Dir1 = nullptr;
    QListWidget* File1 = nullptr;    // the containers (*.dsi) of the folder of Dir1
    QPushButton* Command1 = nullptr; // "&Datensicherung"
    QCheckBox* xpCheck1 = nullptr;   // "Datum zur Sicherung hinzufügen"
    QPushButton* Command2 = nullptr; // "&Rücksicherung"
    QPushButton* Command4 = nullptr; // "Sicherung &löschen"
    QPushButton* Command3 = nullptr; // "&Zurück"
    QProgressBar* xpProgress1 = nullptr;
    QCheckBox* xpCheck2 = nullptr; // "Datensicherung direkt an den Hersteller senden"
    QLabel* Label1 = nullptr;
    TextBox* ds_EMAIL = nullptr;

    // The restore target (the data folder) and the day the dialog was opened (dd_MM_yyyy).
    QString Zielordner;
    QString Datumsstempel;

    // The container a backup writes now: plain or dated, in the folder of Dir1.
    QString containerPfad() const;
    // The selected container, "" when none is selected.
    QString gewaehlterContainer() const;
    // Where the safety copy of a restore goes: the folder that holds the data folder, or the
    // data folder itself when that one cannot be written.
    QString sicherheitsordner() const;
    bool isBusy() const { return m_busy; }

    void Datensicherung_anlegen();
    void Ruecksicherung_starten();
    void Sicherung_loeschen();
    void Sicherung_senden();

    void dateienAktualisieren();

signals:
    // A restore replaced the data files: whoever shows them must load them again.
    void datenZurueckgesichert();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildBody();
    void buildFooter();
    void fitTexts();
    void fillPlaces();
    void placeChosen(int index);
    void folderChanged();
    void updateButtons();
    void setBusy(bool busy);
    void progress(int done, int total);
    void sendeErgebnis(const BackupMailResult& result);
    void backupFertig();

    bool m_busy = false;
    int m_placeIndex = 0;
};
