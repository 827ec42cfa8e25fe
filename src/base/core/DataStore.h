#pragma once

#include "base/core/GridModel.h"
#include "base/core/Messungen.h"
#include "base/core/RecordSet.h"
#include "base/util/AppError.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>

// The data of the open folder: the tables of the diary (messungen.dat), the lab values
// (laborwerte.dat), the weight list (gewicht.dat) and the medication list (weitere_medis.dat),
// and the records of the person, the doctor, the emergency contact and the check-up with the
// mail's attachments (records()).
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

    // The colours a diary load gives cells above, below and within the limits.
    const Messungen::Grenzwertfarben& grenzwertfarben() const { return m_farben; }
    void setGrenzwertfarben(const Messungen::Grenzwertfarben& farben) { m_farben = farben; }

    // Appends the file's rows to the table (its columns set up first when it has none; the
    // diary's glucose captions and limits come from the settings). On success row 1 becomes
    // current and the folder "report" exists. The rows read before a failure stay.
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

    // After a restore replaced the files: the diary and the lab values are emptied and loaded
    // again, the diary's captions and column set follow the restored settings, and the lists
    // are dropped to be read on their next use. Nothing loaded before the restore can then be
    // written back over restored data. The records are read again too (their problems are
    // reported by the windows that show them). The failures in the order met: diary load, lab
    // load, column set.
    std::array<Result, 3> reload();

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

    std::array<GridModel*, 4> m_models{};
    std::array<State, 4> m_state{State::Unloaded, State::Unloaded, State::Unloaded, State::Unloaded};
    Messungen::Grenzwertfarben m_farben;
    RecordSet* m_records = nullptr;
};

Q_DECLARE_METATYPE(DataStore::Table)
