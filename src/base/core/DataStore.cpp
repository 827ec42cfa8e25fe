#include "base/core/DataStore.h"

#include "base/core/Einstellungen.h"
#include "base/core/Gewichte.h"
#include "base/core/GlucoseRules.h"
#include "base/core/Laborwerte.h"
#include "base/core/WeitereMedis.h"
#include "base/util/AppPaths.h"

#include <QDir>

#include <exception>
#include <functional>

namespace {

// What a load or save threw, as the value the window reports.
DataStore::Result caught(const std::function<void()>& work)
{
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

QStringList glucoseNames()
{
    QStringList names;
    for (int i = 1; i <= 5; ++i)
        names << Einstellungen::line(i);
    return names;
}

} // namespace

DataStore::DataStore(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<DataStore::Table>();
    m_records = new RecordSet(this);
    for (Table table : tables) {
        auto* model = new GridModel(this);
        m_models[index(table)] = model;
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
    case Table::WeitereMedis:
        break;
    }
    return WeitereMedis::path();
}

void DataStore::setUpColumns(Table table)
{
    GridModel& grid = model(table);
    if (grid.ColumnCount() > 0)
        return;
    switch (table) {
    case Table::Messungen:
        Messungen::addColumns(grid, glucoseNames());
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
            Messungen::load(grid, file, Messungen::Limits::fromSettings(), m_farben);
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
    m_state[index(table)] = failure ? State::Failed : State::Loaded;
    if (!failure) {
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
    if (tried(table))
        return std::nullopt;
    return load(table);
}

void DataStore::release(Table table)
{
    model(table).clearRows();
    m_state[index(table)] = State::Unloaded;
    emit tableLoaded(table);
}

std::array<DataStore::Result, 3> DataStore::reload()
{
    std::array<Result, 3> failures;
    messungen().clearRows();
    laborwerte().clearRows();
    // A list loaded before the restore must not save its old rows over the restored file.
    release(Table::Gewichte);
    release(Table::WeitereMedis);
    if (messungen().ColumnCount() > 0) {
        const QStringList names = glucoseNames();
        for (int i = 0; i < 5; ++i)
            messungen().setColumnCaption(Messungen::glucoseKeys().at(i), names.at(i));
    }
    failures[0] = load(Table::Messungen);
    failures[1] = load(Table::Laborwerte);
    failures[2] = caught([this] {
        GlucoseRules::spaltenSetzen(messungen(),
                                    GlucoseRules::dreiSpalten(Einstellungen::requiredLine(Einstellungen::DreiSpalten)));
    });
    m_records->loadAll();
    emit reloaded();
    return failures;
}
