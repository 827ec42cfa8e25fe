#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;

// The main window's menu bar `OfficeMenu1` and toolbar `Coolbar1`, built from the tables in
// MainMenu.cpp. Every entry reports a key: a menu entry its object name ("umre"), a toolbar
// button or drop-down entry its key word ("rechner", "kalbedarf"). Further entry points
// ("&Auswerten", the appointment labels) are added under keys of their own.
//
// A key runs the one handler set for it. An entry whose key has no handler is shown disabled,
// so nothing on screen is a silent no-op; setting a handler enables every entry of its key.
// Whatever a handler throws is reported in the error window over the main window, here for
// every key, so that nothing leaves the menu's slot and ends the program.
class MainMenu : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    // Builds the menu bar and the toolbar into the window.
    explicit MainMenu(QMainWindow* window);

    QMenuBar* OfficeMenu1 = nullptr;
    QToolBar* Coolbar1 = nullptr;

    // Sets what a key runs and enables its entries; an empty handler disables them again.
    // False (and nothing changes) for a key that no entry reports.
    bool setHandler(const QString& key, Handler handler);
    bool hasHandler(const QString& key) const;
    // Runs the key's handler, reporting what it throws; false when there is none.
    bool run(const QString& key);

    // The toolbar reports a clicked button's key, or a drop-down entry's key; a key that is not
    // one of the toolbar's own does nothing.
    void Coolbar1_ButtonClick(const QString& key);
    void Coolbar1_ButtonMenuClick(const QString& key);

    // A button or a label elsewhere on the window that runs a key when clicked. A button is
    // disabled while its key has no handler; a label shows the hand pointer only while it has one.
    void addEntryPoint(QAbstractButton* button, const QString& key);
    void addEntryPoint(QLabel* label, const QString& key);

    // Every key an entry reports, in the order of the menus, the toolbar and the entry points.
    QStringList keys() const { return m_keys; }
    // The menu entry or toolbar action of a key (the first, if both have one); null if none.
    QAction* action(const QString& key) const;
    QToolButton* toolButton(const QString& key) const;

    static const QStringList& toolbarButtonKeys();
    static const QStringList& toolbarMenuKeys();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus(QMainWindow* window);
    void buildToolbar(QMainWindow* window);
    void addKey(const QString& key);
    void updateEnabled(const QString& key);

    QMainWindow* m_window;
    QHash<QString, Handler> m_handlers;
    QHash<QString, QList<QAction*>> m_actions;
    QHash<QString, QAbstractButton*> m_buttons;
    QHash<QString, QLabel*> m_labels;
    QHash<QString, QToolButton*> m_toolButtons;
    QStringList m_keys;
};
