#pragma once

#include <QString>
#include <QWidget>

class Grid;
class GridModel;
class QMenu;
class QPushButton;
class QToolButton;

// The diary tab and the lab tab: a row of command buttons over a view of one table of the
// data model. What differs between the two is written down in a Beschreibung; the page only
// shows and reports clicks, its controller does the work.
class TableTabPage : public QWidget {
    Q_OBJECT
public:
    struct Knopf {
        QString name; // objectName
        QString text;
    };
    struct Beschreibung {
        QString seite; // the page's objectName
        Knopf neu, bearbeiten, loeschen;
        Knopf alleLoeschen; // the one entry of the delete button's menu; its name is its key
        Knopf drucken;
        int druckBreite; // twips
        QString tabelle; // the table's objectName
    };
    // Tab 3: the glucose diary. Tab 4: the lab values.
    static const Beschreibung& tagebuch();
    static const Beschreibung& labor();

    TableTabPage(const Beschreibung& beschreibung, GridModel& model, QWidget* parent = nullptr);

    // Deletes the selected rows of the view, or its current row.
    void zeilenLoeschen();

signals:
    void neu();
    // The edit button, or a row opened in the table.
    void bearbeiten();
    void loeschen();
    // An entry of the delete button's menu, by its key.
    void menue(const QString& key);
    void drucken();

private:
    QPushButton* m_neu = nullptr;
    QPushButton* m_bearbeiten = nullptr;
    QToolButton* m_loeschen = nullptr;
    QMenu* m_menue = nullptr;
    QPushButton* m_drucken = nullptr;
    Grid* m_grid = nullptr;
};
