#pragma once

#include "base/core/GridModel.h"
#include "base/core/Messungen.h"
#include "base/core/RecordSet.h"
#include "base/util/AppError.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class Settings;

// The data of the open folder: the tables of the diary (messungen.dat), the lab values
// (laborwerte.dat), the weight list (gewicht.dat) and the medication list (weitere_medis.dat),
// the records of the person, the doctor, the emergency contact and the check-up with the
// mail's attachments (records()), and the settings (settings()).
// Windows show and edit these models; print, report, evaluation and export read them here.
// Each table has the one load and save path: a load fills the table with its views' painting
// stopped, a failure comes back as a value for the window to report, and a table whose load
// failed stays not savable (the file module refuses it) until it is loaded again.
class DataStore : public QObject {
    Q_OBJECT
public:
    enum class Table { Messungen, Laborwerte, Gewichte, WeitereMedis };
    static constexpr std::array<Table, 4> tables{Table::Messungen, Table::Laborwerte, Table::Gewichte,
                                                 Table::WeitereMedis};
    using Result = std::optional<AppError>;

    explicit DataStore(QObject* parent = nullptr);
    ~DataStore() override;

    GridModel& model(Table table);
    const GridModel& model(Table table) const;
    GridModel& messungen() { return model(Table::Messungen); }
    GridModel& laborwerte() { return model(Table::Laborwerte); }
    GridModel& gewichte() { return model(Table::Gewichte); }
    GridModel& weitereMedis() { return model(Table::WeitereMedis); }
    static QString path(Table table);

    RecordSet& records() { return *m_records; }
    const RecordSet& records() const { return *m_records; }

    // The settings. Once read, the diary follows them: its glucose captions, the colours of its
    // rows by the limits and colours in force, and its column mode (three glucose columns or
    // five), also when its columns are made.
    Settings& settings() { return *m_settings; }
    const Settings& settings() const { return *m_settings; }
    // Why the diary could not follow the settings' column mode the last time it tried (the file
    // missing or unreadable, line 6 no number), for the window to report; its columns then stay
    // as they were.
    const Result& columnModeFailure() const { return m_columnModeFailure; }

    // The number of finished program runs, zaehler.dat: read at the start and after a restore;
    // a missing file, or one whose line 1 is no count in 0..32767, counts 0 without a word.
    void loadStartzaehler();
    qint16 startzaehler() const { return m_startzaehler; }
    // Line 1 of the file exactly as it was read ("" without one): the about window shows it.
    const QString& startzaehlerText() const { return m_startzaehlerText; }
    // Writes the count of this run, one more than read (never past 32767). A run on data it may
    // not write writes nothing. Throws AppError.
    void saveStartzaehler();

    // Appends the file's rows to the table (its columns set up first when it has none; the
    // diary's glucose captions, limits and colours come from the settings). On success row 1
    // becomes current and the folder "report" exists. The rows read before a failure stay.
    Result load(Table table);
    // Writes the whole table to its file; the old file stays on failure.
    Result save(Table table);

    // True once a load was tried since the start or the last release; the lists are loaded
    // on first use, by their window or by a reader.
    bool tried(Table table) const { return m_state[index(table)] != State::Unloaded; }
    // False while the last load did not finish.
    bool loaded(Table table) const { return m_state[index(table)] == State::Loaded; }
    // Loads the table when no load was tried yet; nothing otherwise.
    Result ensureLoaded(Table table);
    // Drops the rows: the next use reads the file again (a list whose window closed).
    void release(Table table);

    // After a restore replaced the files: the settings and the run count are read again, the diary and the lab
    // values are emptied and loaded again, the diary's column set follows the restored
    // settings (columnModeFailure), and the lists are dropped to be read on their next use. Nothing loaded before
    // the restore can then be written back over restored data. The records are read again too
    // (their problems are reported by the views that show them, on reloaded()). The failures
    // in the order met: diary load, lab load, column set; each is handed to report as it is
    // met, before reloaded() tells the views.
    using Reporter = std::function<void(const AppError&)>;
    std::array<Result, 3> reload(const Reporter& report = {});

signals:
    // Rows or cells of the table changed, in memory.
    void tableChanged(DataStore::Table table);
    // The table was loaded (or dropped) from its file.
    void tableLoaded(DataStore::Table table);
    // Every table was read again after a restore.
    void reloaded();

private:
    enum class State { Unloaded, Loaded, Failed };
    static int index(Table table) { return int(table); }
    void setUpColumns(Table table);
    void followSettings();
    void followColumnMode();

    std::array<GridModel*, 4> m_models{};
    std::array<State, 4> m_state{State::Unloaded, State::Unloaded, State::Unloaded, State::Unloaded};
    RecordSet* m_records = nullptr;
    Settings* m_settings = nullptr;
    Result m_columnModeFailure;
    qint16 m_startzaehler = 0;
    QString m_startzaehlerText;
};

Q_DECLARE_METATYPE(DataStore::Table)
