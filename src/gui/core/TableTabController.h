#pragma once

#include "base/core/DataStore.h"
#include "gui/widgets/Dialogs.h"

#include <QObject>
#include <QString>

#include <functional>

class MainWindow;
class TableTabPage;
class QWidget;

// The commands of the diary tab and of the lab tab, written once: the entry dialog for a new
// row or the current one, delete, delete all, load and save, each on one table of the data
// model, and the print button's request. What differs between the two tabs is written down in
// a Kind.
class TableTabController : public QObject {
    Q_OBJECT
public:
    // New row (dated now), the current row, or (lab values only) a new row without a date.
    enum class Mode { New, Edit, Current };
    struct Kind {
        DataStore::Table table;
        QString clearAllKey;             // the menu key of "delete all"
        QString clearAllQuestion;        // its question
        Dialogs::Button clearAllDefault; // the question's default answer
        int printPreset;                 // the print menu's preset section
        // Runs the entry dialog, modal, on the kind's table of the data model (through
        // openModalSetUp, which reports what it throws).
        std::function<void(DataStore& store, Mode mode, int row, QWidget* parent)> dialog;
    };
    static const Kind& diary();
    static const Kind& lab();

    // The controller wires the page's buttons; both outlive it.
    TableTabController(const Kind& kind, DataStore& store, MainWindow& main, TableTabPage& page,
                       QObject* parent = nullptr);

    // Fills the table from its file, or reports why not.
    void load();
    void save();
    // Runs the entry dialog, then saves the table however the dialog was closed. With no row
    // to edit nothing opens, so nothing typed can be lost.
    void run(Mode mode);
    // Deletes the selected rows (or the current one) and saves.
    void remove();
    // An entry of the delete button's menu: "delete all" asks first, then empties and saves.
    void menu(const QString& key);

signals:
    // The print button: the print menu with the tab's section preset.
    void printRequested(int preset);

private:
    const Kind& m_kind;
    DataStore& m_store;
    MainWindow& m_main;
    TableTabPage& m_page;
};
