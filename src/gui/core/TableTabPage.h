#pragma once

#include <QString>
#include <QWidget>

class Grid;
class GridModel;
class QMenu;
class QPushButton;
class QToolButton;

// The diary tab and the lab tab: a row of command buttons over a view of one table of the
// data model. What differs between the two is written down in a Description; the page only
// shows and reports clicks, its controller does the work.
class TableTabPage : public QWidget {
    Q_OBJECT
public:
    struct Button {
        QString name; // objectName
        QString text;
    };
    struct Description {
        QString page; // the page's objectName
        Button add, edit, remove;
        Button clearAll; // the one entry of the delete button's menu; its name is its key
        Button print;
        int printWidth; // twips
        QString table;  // the table's objectName
    };
    // Tab 3: the glucose diary. Tab 4: the lab values.
    static const Description& diary();
    static const Description& lab();

    TableTabPage(const Description& description, GridModel& model, QWidget* parent = nullptr);

    // Deletes the selected rows of the view, or its current row.
    void removeSelectedRows();

signals:
    void addClicked();
    // The edit button, or a row opened in the table.
    void editClicked();
    void removeClicked();
    // An entry of the delete button's menu, by its key.
    void menuTriggered(const QString& key);
    void printClicked();

private:
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QToolButton* m_remove = nullptr;
    QMenu* m_menu = nullptr;
    QPushButton* m_print = nullptr;
    Grid* m_grid = nullptr;
};
