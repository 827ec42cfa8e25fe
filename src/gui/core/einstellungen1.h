#pragma once

#include "gui/widgets/DialogFrame.h"
#include "base/mail/MailAccount.h"

#include <QPointer>
#include <QStringList>
#include <QVector>

#include <optional>

class GridModel;
class MailAccountForm;
class QCheckBox;
class Settings;
class QLabel;
class QGroupBox;
class QPushButton;
class QFrame;
class QToolButton;
class TextBox;

// The file side of the settings dialog, free of widgets.
namespace EinstellungenDialog {

// A check-box line (6 or 16): true for the whole number 1, false for 0, nullopt for anything
// else (empty, the placeholder "<Zeile 16>", junk, other numbers), which leaves the box alone.
std::optional<bool> flag(const QString& line);

// German text naming the first of lines 1 to 16 that cannot be stored (a line break would
// shift every following line, and Windows-1252 cannot hold every character); "" when all can.
QString unstorableLine(const QStringList& first16);

// Writes the settings file (64 lines) and the mail account file, both or neither: every value
// is checked before anything is written, and when the mail account cannot be written the
// settings file is put back as it was (or removed again if there was none). Throws AppError;
// on any failure both files stay byte-identical.
void speichern(const QString& settingsPath, const QStringList& first16, const QString& mailPath,
               const MailAccount& account);

} // namespace EinstellungenDialog

// The settings dialog: settings lines 1 to 16 and the mail account, on seven pages chosen in
// the navigation bar on the left. The settings come from the data model's Settings; the column
// mode acts on the diary table at once, as a preview; "&OK" writes both files and has the
// settings read again, which every view of them follows; "&Abbrechen", Esc and the close box
// write nothing and put the diary back into the mode the settings hold.
class einstellungen1 : public DialogFrame {
    Q_OBJECT
public:
    // Longest name of a measuring time: the day dialog shows names up to this length whole.
    static constexpr int kMeasuringTimeNameLength = 23;
    // The diary table whose column mode the dialog changes; without one (tests of the files
    // alone) no table is touched.
    einstellungen1(Settings& settings, GridModel* messungen, QWidget* parent = nullptr);
    ~einstellungen1() override;

    // Navigation item click; group and item count from 1. Pairs without a page do nothing.
    void OutBar1_ItemClick(int group, int item);
    void Check_Spalten_Click();
    // "&OK": true when both files were written and the dialog closed.
    bool Einstellungen_speichern();

    void Einstellungen_laden();
    // Fills the seven mail controls; returns what the load found for the user: the hint when
    // the account could not be read fully (a password that cannot be opened), the error of a
    // file cut short.
    MailAccountLoad Mailkonto_laden();

    // The account as the seven mail controls hold it.
    MailAccount mailkonto() const;
    // Lines 1 to 16 as the controls hold them.
    QStringList einstellungszeilen() const;

    // The navigation bar: group buttons OutBar1_Gruppen[0..3], of which one group is open.
    QFrame* OutBar1 = nullptr;
    QVector<QPushButton*> OutBar1_Gruppen;
    void OutBar1_GruppeOeffnen(int group); // 1..4
    int OutBar1_offeneGruppe() const { return m_offeneGruppe; }
    QVector<QWidget*> Frames; // Frame1 .. Frame7 at index 0 .. 6

    TextBox* spalte_Morgens = nullptr;
    TextBox* spalte_Vormittags = nullptr;
    TextBox* spalte_Mittags = nullptr;
    TextBox* spalte_Nachmittags = nullptr;
    TextBox* spalte_Abends = nullptr;
    QCheckBox* Check_Spalten = nullptr;
    TextBox* wert_Hoechster = nullptr;
    TextBox* wert_Niedrigster = nullptr;
    TextBox* hoechste_Farbe = nullptr;
    TextBox* niedrigste_Farbe = nullptr;
    TextBox* normale_Farbe = nullptr;
    TextBox* Mess_Einheit = nullptr;
    TextBox* Style_Tabs = nullptr;
    TextBox* Style_Menue = nullptr;
    TextBox* Style_Leiste = nullptr;
    QCheckBox* Check_Update = nullptr;

    QPushButton* Command1 = nullptr; // "&OK"
    QPushButton* Command2 = nullptr; // "&Abbrechen"

private:
    void buildNavigation(QWidget* area);
    void buildPages(QWidget* area);
    void Form_Load();
    void showPage(int frame); // 1..7
    // The diary in three glucose columns or five (the preview, or back to the saved mode).
    void showColumns(bool three);

    Settings& m_settings;
    QPointer<GridModel> m_messungen;
    MailAccountForm* m_mailForm = nullptr; // the mail page's seven fields
    QVector<QWidget*> m_gruppenInhalt;
    int m_offeneGruppe = 0;
};
