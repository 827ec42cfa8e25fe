/*
 * Keeps the four diary tables, the records and the settings together and routes loading and saving
 * to the module that knows each file. A load locks the grid, sets up missing columns, appends the
 * file's rows and then notes the outcome in m_state, which ensureLoaded() consults later.
 * Exceptions from loading and saving tables end in caught() and come back as values, while the run
 * count's methods let theirs through. Settings changes reach the diary through followSettings(),
 * so a reload has to read the settings before the diary. Changes in the grid models are passed on
 * as tableChanged.
 */
#include "base/core/DataStore.h"

#include "base/core/Gewichte.h"
#include "base/core/GlucoseRules.h"
#include "base/core/Laborwerte.h"
#include "base/core/Settings.h"
#include "base/core/Startzaehler.h"
#include "base/core/WeitereMedis.h"
#include "base/util/TextFile.h"
#include "base/util/AppPaths.h"

#include <QDir>

#include <exception>
#include <functional>

namespace {

// What a load or save threw, as the value the window reports.
DataStore::Result caught(const std::function<void()>& work)
{
    // An empty result means success. The order of the handlers matters: an AppError keeps its own
    // code, and other exceptions are folded into InvalidCall, with their text where they carry
    // one.
    try {
        work();
        return std::nullopt;
    } catch (const AppError& e) {
        return e;
    } catch (const std::exception& e) {
        return AppError(AppError::InvalidCall, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return AppError(AppError::InvalidCall);
    }
}

} // namespace

DataStore::DataStore(QObject* parent) : QObject(parent)
{
    // Registered so that Table can travel as an argument of queued signals.
    qRegisterMetaType<DataStore::Table>();
    m_records = new RecordSet(this);
    m_settings = new Settings(this);
    connect(m_settings, &Settings::changed, this, &DataStore::followSettings);
    for (Table table : tables) {
        auto* model = new GridModel(this);
        m_models[index(table)] = model;
        // The table is captured by value, since the loop variable is gone by the time the signals
        // fire. The lambda lives as long as the connection, which ends with either object.
        const auto changed = [this, table] { emit tableChanged(table); };
        connect(model, &QAbstractItemModel::dataChanged, this, changed);
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::modelReset, this, changed);
        connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    }
}

DataStore::~DataStore() = default;

GridModel& DataStore::model(Table table)
{
    return *m_models[index(table)];
}

const GridModel& DataStore::model(Table table) const
{
    return *m_models[index(table)];
}

QString DataStore::path(Table table)
{
    switch (table) {
    case Table::Messungen:
        return Messungen::path();
    case Table::Laborwerte:
        return Laborwerte::path();
    case Table::Gewichte:
        return Gewichte::path();
    // Leaves the switch for the return below it, so that the function ends in a return on every
    // path.
    case Table::WeitereMedis:
        break;
    }
    return WeitereMedis::path();
}

void DataStore::loadStartzaehler()
{
    m_startzaehlerText = Zeile_lesen(Startzaehler::path(), 1);
    m_startzaehler = Startzaehler::ausZeile(m_startzaehlerText);
}

void DataStore::saveStartzaehler()
{
    if (AppPaths::readOnly())
        return;
    // m_startzaehler itself is not raised, so a second call in the same run writes the same number
    // again instead of counting the run twice.
    Startzaehler::schreiben(Startzaehler::path(), Startzaehler::naechster(m_startzaehler));
}

void DataStore::setUpColumns(Table table)
{
    GridModel& grid = model(table);
    // AddColumn throws on a key it already has, so a second load of the table must not get past
    // this point.
    if (grid.ColumnCount() > 0)
        return;
    switch (table) {
    case Table::Messungen:
        Messungen::addColumns(grid, m_settings->timeNames());
        // Works on columns 1 to 8, so it has to follow addColumns. Its failure goes to
        // m_columnModeFailure and does not fail the load.
        followColumnMode();
        break;
    case Table::Laborwerte:
        Laborwerte::addColumns(grid);
        break;
    case Table::Gewichte:
        Gewichte::addColumns(grid);
        break;
    case Table::WeitereMedis:
        WeitereMedis::addColumns(grid);
        break;
    }
}

DataStore::Result DataStore::load(Table table)
{
    GridModel& grid = model(table);
    const Result failure = caught([&] {
        // Locked while it fills: every view is refreshed once at the end, failure or not.
        struct Unlock {
            GridModel& g;
            ~Unlock() { g.LockRedraw(false); }
        } unlock{grid};
        grid.LockRedraw(true);
        setUpColumns(table);
        const QString file = path(table);
        switch (table) {
        case Table::Messungen:
            Messungen::load(grid, file, m_settings->limits(), m_settings->grenzwertfarben());
            break;
        case Table::Laborwerte:
            Laborwerte::load(grid, file);
            break;
        case Table::Gewichte:
            Gewichte::load(grid, file);
            break;
        case Table::WeitereMedis:
            WeitereMedis::load(grid, file);
            break;
        }
    });
    // Failed counts as tried, so ensureLoaded() does not repeat a failed load by itself.
    m_state[index(table)] = failure ? State::Failed : State::Loaded;
    if (!failure) {
        // An empty table ends up with current row 0, because setCurrentRow corrects the 1.
        grid.setCurrentRow(1);
        // A run on data it may not write writes nowhere.
        if (!AppPaths::readOnly())
            QDir().mkpath(AppPaths::baseFolder() + QStringLiteral("/report"));
    }
    emit tableLoaded(table);
    return failure;
}

DataStore::Result DataStore::save(Table table)
{
    const GridModel& grid = model(table);
    const QString file = path(table);
    return caught([&] {
        switch (table) {
        case Table::Messungen:
            Messungen::save(grid, file);
            break;
        case Table::Laborwerte:
            Laborwerte::save(grid, file);
            break;
        case Table::Gewichte:
            Gewichte::save(grid, file);
            break;
        case Table::WeitereMedis:
            WeitereMedis::save(grid, file);
            break;
        }
    });
}

DataStore::Result DataStore::ensureLoaded(Table table)
{
    // Success is also returned when an earlier load failed: that failure was handed to the caller
    // of that load, and loaded() still tells it.
    if (tried(table))
        return std::nullopt;
    return load(table);
}

void DataStore::release(Table table)
{
    model(table).clearRows();
    // Set before the signal, so a listener that asks tried() or calls ensureLoaded() already sees
    // the table as unloaded. The columns stay.
    m_state[index(table)] = State::Unloaded;
    emit tableLoaded(table);
}

void DataStore::followSettings()
{
    GridModel& diary = messungen();
    // Without columns there is nothing to adjust yet; setUpColumns() takes names and column mode
    // from the settings when it makes them.
    if (diary.ColumnCount() == 0)
        return;
    const QStringList names = m_settings->timeNames();
    for (int i = 0; i < 5; ++i)
        diary.setColumnCaption(Messungen::glucoseKeys().at(i), names.at(i));
    // Every row is judged by the limits and colours now in force, as a load would judge it.
    const Messungen::Limits limits = m_settings->limits();
    const Messungen::Grenzwertfarben colours = m_settings->grenzwertfarben();
    // Recolouring would otherwise announce a change per cell; under the lock the views get a
    // single reset.
    diary.LockRedraw(true);
    for (int row = 1; row <= diary.RowCount(); ++row)
        Messungen::colourRow(diary, row, limits, colours);
    diary.LockRedraw(false);
    followColumnMode();
}

void DataStore::followColumnMode()
{
    // threeColumns() is evaluated before spaltenSetzen is entered, so if it throws, the columns
    // are untouched. A success overwrites an older failure with an empty result.
    m_columnModeFailure = caught([this] { GlucoseRules::spaltenSetzen(messungen(), m_settings->threeColumns()); });
}

std::array<DataStore::Result, 3> DataStore::reload(const Reporter& report)
{
    std::array<Result, 3> failures;
    const auto met = [&](Result& slot, Result failure) {
        slot = std::move(failure);
        if (slot && report)
            report(*slot);
    };
    // Loads append, so without this the restored rows would follow the old ones. The columns stay,
    // which is why captions and column mode then reach the diary through followSettings() and not
    // through the load.
    messungen().clearRows();
    laborwerte().clearRows();
    // A list loaded before the restore must not save its old rows over the restored file.
    release(Table::Gewichte);
    release(Table::WeitereMedis);
    // First: the diary takes its captions from them, and its colours as it loads.
    m_settings->load();
    met(failures[0], load(Table::Messungen));
    met(failures[1], load(Table::Laborwerte));
    // The column set followed the settings as they were read.
    met(failures[2], m_columnModeFailure);
    // The run count goes on from the restored file, not from the one read at the start.
    loadStartzaehler();
    m_records->loadAll();
    emit reloaded();
    return failures;
}
