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
// model. What differs between the two tabs is written down in an Art.
class TableTabController : public QObject {
    Q_OBJECT
public:
    // New row (dated now), the current row, or (lab values only) a new row without a date.
    enum class Modus { Neu, Bearbeiten, Aktuell };
    struct Art {
        DataStore::Table tabelle;
        QString alleKey;             // the menu key of "delete all"
        QString alleFrage;           // its question
        Dialogs::Button alleVorgabe; // the question's default answer
        int druck;                   // the print menu's preset section
        // Runs the entry dialog, modal, on the table.
        std::function<void(GridModel& table, Modus modus, int row, QWidget* parent)> dialog;
    };
    static const Art& tagebuch();
    static const Art& labor();

    // The controller wires the page's buttons; both outlive it.
    TableTabController(const Art& art, DataStore& daten, MainWindow& main, TableTabPage& page,
                       QObject* parent = nullptr);

    // Fills the table from its file, or reports why not.
    void laden();
    void speichern();
    // Runs the entry dialog, then saves the table however the dialog was closed. With no row
    // to edit nothing opens, so nothing typed can be lost.
    void ausfuehren(Modus modus);
    // Deletes the selected rows (or the current one) and saves.
    void loeschen();
    // An entry of the delete button's menu: "delete all" asks first, then empties and saves.
    void menue(const QString& key);

private:
    const Art& m_art;
    DataStore& m_daten;
    MainWindow& m_main;
    TableTabPage& m_page;
};
