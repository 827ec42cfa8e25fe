/*
 * Turns three constant tables into the menu bar, the toolbar and its drop-down menus, and routes
 * every click on them by a string key to one handler. Building an entry records its actions under
 * the key and lists the key in m_keys; setHandler accepts only listed keys, so entries must exist
 * before they are bound. A click ends in run, which looks the handler up at that moment, so
 * handlers can be changed at any time. updateEnabled brings the look of a key's entries into line
 * whenever an entry or a handler is added or a handler is removed.
 */
#include "gui/core/MainMenu.h"

#include "gui/widgets/Artwork.h"
#include "gui/widgets/Fehler.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

namespace {

using Bild = Artwork::MenuPicture;

// The menu tree: level 0 the menu bar, 1 and 2 the submenus below the last entry one level up.
struct MenuEntry {
    int level;
    const char* name;     // object name and key; null for a separator
    const char16_t* text; // caption
    // True for an entry that opens a submenu. Such an entry gets no key and so can have no
    // handler.
    bool untermenue;
    Bild bild;
    bool fettKursiv = false;
};

// The order of the rows is the structure: a row belongs to the nearest submenu above it that is
// one level up. Level 0 rows must be submenus, as separators and commands are added to the parent
// one level up, and submenus go no deeper than level 1 here. A new command also needs a row in
// Form1::bindCommands, or it stays disabled.
const MenuEntry kMenue[] = {
    {0, "dat", u"&Datei", true, Bild::Keins},
    {1, "import2011_daten", u"Daten&import aus \"Glycora 2012\"", false, Bild::Import},
    {1, nullptr, nullptr, false, Bild::Keins},
    {1, "exportmesswerte", u"&Export der Messwerte -> Excel", false, Bild::Export},
    {1, nullptr, nullptr, false, Bild::Keins},
    {1, "sicherungderdaten", u"&Datensicherung / Rücksicherung", false, Bild::Sicherung},
    {1, nullptr, nullptr, false, Bild::Keins},
    {1, "beenden", u"Programm &beenden", false, Bild::Ende},
    {0, "ansichtt", u"&Ansicht", true, Bild::Keins},
    {1, "mailschrei", u"&E-Mail schreiben", true, Bild::Post},
    {2, "anlgenverwalten", u"&Anlagen verwalten", false, Bild::Anlage},
    {1, "emaillog", u"E-Mail-&Logbuch ansehen...", false, Bild::Logbuch},
    {0, "ssssoooo", u"&Sonstiges", true, Bild::Keins},
    {1, "gewich", u"&Gewichtsliste", false, Bild::Waage},
    {1, nullptr, nullptr, false, Bild::Keins},
    {1, "btools", u"&Berechnungs-Tools", true, Bild::Rechner},
    {2, "umre", u"&Umrechner", false, Bild::Keins},
    {2, nullptr, nullptr, false, Bild::Keins},
    {2, "taeglkal", u"&Tägl. Kalorienbedarf ermitteln", false, Bild::Keins},
    {2, "brotermi", u"&Broteinheiten ermitteln", false, Bild::Keins},
    {2, "kohleerm", u"&Kohlehydrateinheiten ermitteln", false, Bild::Keins},
    {1, nullptr, nullptr, false, Bild::Keins},
    {1, "koun", u"Nächste &Kontrolluntersuchung...", false, Bild::Termin},
    {1, nullptr, nullptr, false, Bild::Keins},
    {1, "einstellungen_programm", u"&Einstellungen", false, Bild::Einstellungen},
    {0, "fra", u"&?", true, Bild::Keins},
    {1, "hilfeeee", u"&Hilfe", false, Bild::Hilfe},
    {1, nullptr, nullptr, false, Bild::Keins},
    {1, "suppforum", u"&Support-Forum...", false, Bild::Forum, true},
    {1, nullptr, nullptr, false, Bild::Keins},
    {1, "coppy", u"&Copyright", false, Bild::Info, true},
};

// The toolbar's fourteen places; a null key is a separator.
struct ToolButtonEntry {
    const char* key;
    const char16_t* tooltip; // null: none
    Bild bild;
    bool dropDown;
};

// A key added here must be added to toolbarButtonKeys too; otherwise its button can look enabled
// while Coolbar1_ButtonClick drops the click.
const ToolButtonEntry kLeiste[] = {
    {"person_daten", u"Persönliche Daten", Bild::Person, false},
    {nullptr, nullptr, Bild::Keins, false},
    {"blutzuckertabelle", u"Ihre Blutzuckerwerte", Bild::Tabelle, false},
    {"laborwerte", u"Laborwerte", Bild::Labor, false},
    {"statistik_anzeigen", u"Statistik", Bild::Statistik, false},
    {"rechner", nullptr, Bild::Rechner, true},
    {nullptr, nullptr, Bild::Keins, false},
    {"drucken", nullptr, Bild::Drucker, false},
    {"mailen", nullptr, Bild::Post, true},
    {nullptr, nullptr, Bild::Keins, false},
    {"update", u"Online nach Updates suchen...", Bild::Update, true},
    {"hilfee", nullptr, Bild::Hilfe, false},
    {nullptr, nullptr, Bild::Keins, false},
    {"ende", u"Programm beenden", Bild::Ende, false},
};

// The drop-down entries of the toolbar; a null key is a separator.
struct ButtonMenuEntry {
    // The key of the toolbar button whose menu takes this entry; that button needs dropDown set in
    // kLeiste, or no menu is built for it.
    const char* knopf;
    const char* key;
    const char16_t* text;
};

const ButtonMenuEntry kKnopfmenues[] = {
    {"rechner", "kalbedarf", u"Tägl. Kalorienbedarf ermitteln"},
    {"rechner", "be_ermitteln", u"Broteinheiten ermitteln"},
    {"rechner", "ke_ermitteln", u"Kohlenhydrateinheiten ermitteln"},
    {"mailen", "emaileinst", u"eMail &Einstellungen..."},
    {"mailen", nullptr, nullptr},
    {"mailen", "bericht_an_arzt", u"Bericht an den Arzt senden..."},
    {"update", "extraupdate", u"Online-&Update aufrufen..."},
};

// Sizes in pixels. The buttons are 44 high rather than 52, so that the tab pages
// under the toolbar keep all their content in the main window's fixed size.
constexpr int kKnopfHoehe = 44;
// Together the places take 689 pixels: seven plain buttons of 57 make 399, three with a drop-down
// of 70 make 210, and four separators of 20 make 80. Another button or a wider one has to fit the
// window's fixed width.
constexpr int kKnopfBreite = 57;
constexpr int kDropDownBreite = 70;
constexpr int kTrennerBreite = 20;

} // namespace

// The window becomes the parent and so deletes this object. The menus are built first, which puts
// their keys ahead of the toolbar's in keys(). With no handler set yet, every command starts out
// disabled.
MainMenu::MainMenu(QMainWindow* window) : QObject(window), m_window(window)
{
    buildMenus(window);
    buildToolbar(window);
}

void MainMenu::buildMenus(QMainWindow* window)
{
    OfficeMenu1 = window->menuBar();
    OfficeMenu1->setObjectName(QStringLiteral("OfficeMenu1"));
    // Holds the submenu last opened at each level. "anlgenverwalten" at level 2 goes into
    // parents[1], the menu "mailschrei"; "emaillog" at level 1 then goes into parents[0], back in
    // "ansichtt".
    QMenu* parents[3] = {nullptr, nullptr, nullptr};
    for (const MenuEntry& e : kMenue) {
        if (!e.name) {
            parents[e.level - 1]->addSeparator();
            continue;
        }
        const QString name = QLatin1String(e.name);
        const QString text = QString::fromUtf16(e.text);
        if (e.untermenue) {
            QMenu* menu = e.level == 0 ? OfficeMenu1->addMenu(text) : parents[e.level - 1]->addMenu(text);
            menu->setObjectName(name);
            // The menu's own action gets the name as well, so either object can be found by it. It
            // is not put into m_actions, so action() gives null for a submenu's name and
            // updateEnabled does not touch it.
            menu->menuAction()->setObjectName(name);
            menu->setIcon(Artwork::menuIcon(e.bild));
            parents[e.level] = menu;
            continue;
        }
        QAction* action = parents[e.level - 1]->addAction(Artwork::menuIcon(e.bild), text);
        action->setObjectName(name);
        if (e.fettKursiv) {
            QFont f = action->font();
            f.setBold(true);
            f.setItalic(true);
            action->setFont(f);
        }
        connect(action, &QAction::triggered, this, [this, name] { run(name); });
        // Recorded before addKey, whose updateEnabled then finds the action and disables it until
        // a handler is set.
        m_actions[name].append(action);
        addKey(name);
    }
    // Relies on the "hilfeeee" row in kMenue: without it action() returns null and this call would
    // crash. The toolbar's "hilfee" is a different key with its own handler.
    action(QStringLiteral("hilfeeee"))->setShortcut(QKeySequence(Qt::Key_F1));
}

void MainMenu::buildToolbar(QMainWindow* window)
{
    Coolbar1 = new QToolBar(QStringLiteral("Symbolleiste"), window);
    Coolbar1->setObjectName(QStringLiteral("Coolbar1"));
    Coolbar1->setMovable(false);
    Coolbar1->setFloatable(false);
    Coolbar1->setIconSize(QSize(32, 32));
    Coolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Without this a right click would bring up the main window's own menu, in which the user can
    // hide the toolbar.
    Coolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    // Fourteen places at their given widths fill the window's width; no room for gaps between.
    Coolbar1->layout()->setSpacing(0);
    window->addToolBar(Qt::TopToolBarArea, Coolbar1);

    for (const ToolButtonEntry& k : kLeiste) {
        if (!k.key) {
            // A fixed-width gap with a line, which the toolbar's style sheets leave alone.
            auto* gap = new QFrame(Coolbar1);
            gap->setObjectName(QStringLiteral("Trenner"));
            gap->setFrameShape(QFrame::VLine);
            gap->setFrameShadow(QFrame::Sunken);
            // 44 less 12 gives a line of 32 pixels, as high as the icons.
            gap->setFixedSize(kTrennerBreite, kKnopfHoehe - 12);
            Coolbar1->addWidget(gap);
            continue;
        }
        const QString key = QLatin1String(k.key);
        // The text stays empty because an action without a tooltip shows its text instead; this
        // way "rechner", "drucken", "mailen" and "hilfee" show none.
        auto* action = new QAction(Artwork::menuIcon(k.bild), QString(), Coolbar1);
        action->setObjectName(key);
        if (k.tooltip)
            action->setToolTip(QString::fromUtf16(k.tooltip));
        connect(action, &QAction::triggered, this, [this, key] { Coolbar1_ButtonClick(key); });
        m_actions[key].append(action);

        auto* button = new QToolButton(Coolbar1);
        button->setObjectName(key);
        // The button takes its icon, tooltip and enabled state from the action and triggers it
        // when clicked, so updateEnabled needs to reach only the action. Without a handler for its
        // own key, a button is disabled together with its drop-down.
        button->setDefaultAction(action);
        button->setIconSize(QSize(32, 32));
        button->setAutoRaise(true);
        button->setFixedSize(k.dropDown ? kDropDownBreite : kKnopfBreite, kKnopfHoehe);
        if (k.dropDown) {
            auto* menu = new QMenu(button);
            menu->setObjectName(key + QStringLiteral("_menu"));
            // Goes through the whole table and takes the rows of this button, so the menu keeps
            // the table's order.
            for (const ButtonMenuEntry& m : kKnopfmenues) {
                if (QLatin1String(m.knopf) != key)
                    continue;
                if (!m.key) {
                    menu->addSeparator();
                    continue;
                }
                const QString entry = QLatin1String(m.key);
                QAction* item = menu->addAction(QString::fromUtf16(m.text));
                item->setObjectName(entry);
                connect(item, &QAction::triggered, this, [this, entry] { Coolbar1_ButtonMenuClick(entry); });
                m_actions[entry].append(item);
            }
            button->setMenu(menu);
            // The arrow opens the menu and the rest of the button still runs its own key.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        Coolbar1->addWidget(button);
        m_toolButtons.insert(key, button);
        // The button's key is listed before those of its drop-down, which is why they follow in a
        // second pass: "rechner", then "kalbedarf", "be_ermitteln", "ke_ermitteln".
        addKey(key);
        for (const ButtonMenuEntry& m : kKnopfmenues)
            if (m.key && QLatin1String(m.knopf) == key)
                addKey(QLatin1String(m.key));
    }
}

// Lists a key once, however many entries report it, but updates the state each time, so an entry
// added after its handler was set is enabled at once.
void MainMenu::addKey(const QString& key)
{
    if (!m_keys.contains(key))
        m_keys.append(key);
    updateEnabled(key);
}

bool MainMenu::setHandler(const QString& key, Handler handler)
{
    if (!m_keys.contains(key)) {
        qWarning("MainMenu: no entry reports the key %s", qPrintable(key));
        return false;
    }
    // An empty function is removed rather than stored, so that finding a key in m_handlers means
    // it can be called.
    if (handler)
        m_handlers.insert(key, std::move(handler));
    else
        m_handlers.remove(key);
    updateEnabled(key);
    return true;
}

bool MainMenu::hasHandler(const QString& key) const
{
    return m_handlers.contains(key);
}

// True means that a handler was found and started, not that it succeeded.
bool MainMenu::run(const QString& key)
{
    const auto it = m_handlers.constFind(key);
    if (it == m_handlers.constEnd())
        return false;
    // A copy: the handler may replace itself while it runs.
    const Handler handler = it.value();
    guarded(handler, ReportKind::Window, m_window);
    return true;
}

void MainMenu::Coolbar1_ButtonClick(const QString& key)
{
    // Keeps the toolbar to its own keys: "umre" is a menu key and does nothing here, although run
    // would accept it.
    if (toolbarButtonKeys().contains(key))
        run(key);
}

void MainMenu::Coolbar1_ButtonMenuClick(const QString& key)
{
    if (toolbarMenuKeys().contains(key))
        run(key);
}

// Holds one button for each key: a second one under the same key would take the first one's place
// in m_buttons, and only the newer would follow the handler's state. The pointer is not guarded,
// so the button must live as long as its key's handler may change.
void MainMenu::addEntryPoint(QAbstractButton* button, const QString& key)
{
    m_buttons.insert(key, button);
    connect(button, &QAbstractButton::clicked, this, [this, key] { run(key); });
    addKey(key);
}

void MainMenu::addEntryPoint(QLabel* label, const QString& key)
{
    m_labels.insert(key, label);
    // A label has no clicked signal. The event filter is shared by all labels, so each carries its
    // key as a property for eventFilter to read.
    label->setProperty("mainMenuKey", key);
    label->installEventFilter(this);
    addKey(key);
}

bool MainMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* label = qobject_cast<QLabel*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Counts as a click only if the left button is released inside the label, so dragging off
        // it cancels. The position is in the label's own coordinates, as is rect().
        if (label && mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint()))
            run(label->property("mainMenuKey").toString());
    }
    // The event is passed on in either case, so the label still handles the release itself.
    return QObject::eventFilter(watched, event);
}

// A kind of entry the key lacks gives an empty list or a null pointer and is skipped.
void MainMenu::updateEnabled(const QString& key)
{
    const bool on = hasHandler(key);
    for (QAction* a : m_actions.value(key))
        a->setEnabled(on);
    if (QAbstractButton* b = m_buttons.value(key))
        b->setEnabled(on);
    // The label is not disabled, only its pointer changes. A click on it still reaches run, which
    // finds no handler and does nothing.
    if (QLabel* l = m_labels.value(key))
        l->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QAction* MainMenu::action(const QString& key) const
{
    // Menu actions are recorded before toolbar actions, so the first is the menu entry where a key
    // has both.
    const QList<QAction*> list = m_actions.value(key);
    return list.isEmpty() ? nullptr : list.first();
}

QToolButton* MainMenu::toolButton(const QString& key) const
{
    return m_toolButtons.value(key);
}

// Repeats the non-null keys of kLeiste, ten of its fourteen places, and must be kept in step with
// it.
const QStringList& MainMenu::toolbarButtonKeys()
{
    static const QStringList keys{QStringLiteral("person_daten"), QStringLiteral("blutzuckertabelle"),
                                  QStringLiteral("laborwerte"),   QStringLiteral("statistik_anzeigen"),
                                  QStringLiteral("rechner"),      QStringLiteral("drucken"),
                                  QStringLiteral("mailen"),       QStringLiteral("update"),
                                  QStringLiteral("hilfee"),       QStringLiteral("ende")};
    return keys;
}

// The same for the six keys of kKnopfmenues: a drop-down entry missing here would be shown, but
// its click dropped by Coolbar1_ButtonMenuClick.
const QStringList& MainMenu::toolbarMenuKeys()
{
    static const QStringList keys{QStringLiteral("kalbedarf"),       QStringLiteral("be_ermitteln"),
                                  QStringLiteral("ke_ermitteln"),    QStringLiteral("emaileinst"),
                                  QStringLiteral("bericht_an_arzt"), QStringLiteral("extraupdate")};
    return keys;
}
