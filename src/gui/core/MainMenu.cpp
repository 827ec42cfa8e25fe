#include "gui/core/MainMenu.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace {

// The pictures of the menu entries and toolbar buttons, drawn on a 32 x 32 grid.
enum class Bild {
    Keins, Person, Tabelle, Labor, Statistik, Rechner, Drucker, Post, Update, Hilfe, Ende,
    Import, Export, Sicherung, Anlage, Logbuch, Waage, Termin, Einstellungen, Forum, Info,
};

void zeichnen(QPainter& p, Bild bild)
{
    const QColor blau(40, 90, 170), hellblau(200, 220, 245), rot(200, 30, 40), grau(90, 90, 90);
    const QPen rand(grau, 1.5);
    p.setPen(rand);
    switch (bild) {
    case Bild::Keins:
        break;
    case Bild::Person:
        p.setBrush(QColor(245, 205, 160));
        p.drawEllipse(QRectF(10, 3, 12, 12));
        p.setBrush(blau);
        p.drawRoundedRect(QRectF(5, 17, 22, 13), 7, 7);
        break;
    case Bild::Tabelle:
    case Bild::Logbuch:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 3, 22, 26));
        p.setPen(QPen(QColor(120, 150, 200), 1));
        for (int y = 9; y <= 25; y += 4)
            p.drawLine(QPointF(6, y), QPointF(24, y));
        if (bild == Bild::Tabelle) {
            p.drawLine(QPointF(12, 5), QPointF(12, 27));
            QPainterPath drop;
            drop.moveTo(25, 13);
            drop.cubicTo(29, 19, 31, 23, 25, 29);
            drop.cubicTo(19, 23, 21, 19, 25, 13);
            p.setPen(QPen(rot.darker(), 1));
            p.setBrush(rot);
            p.drawPath(drop);
        }
        break;
    case Bild::Labor: {
        QPainterPath flask;
        flask.moveTo(12, 3);
        flask.lineTo(20, 3);
        flask.lineTo(20, 12);
        flask.lineTo(28, 28);
        flask.lineTo(4, 28);
        flask.lineTo(12, 12);
        flask.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(flask);
        QPainterPath liquid;
        liquid.moveTo(8.5, 19);
        liquid.lineTo(23.5, 19);
        liquid.lineTo(27, 27);
        liquid.lineTo(5, 27);
        liquid.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 170, 90));
        p.drawPath(liquid);
        break;
    }
    case Bild::Statistik:
        p.drawLine(QPointF(4, 28), QPointF(29, 28));
        p.drawLine(QPointF(4, 28), QPointF(4, 3));
        p.setBrush(blau);
        p.drawRect(QRectF(7, 16, 5, 12));
        p.setBrush(QColor(60, 170, 90));
        p.drawRect(QRectF(14, 8, 5, 20));
        p.setBrush(rot);
        p.drawRect(QRectF(21, 12, 5, 16));
        break;
    case Bild::Rechner:
        p.setBrush(QColor(70, 80, 95));
        p.drawRoundedRect(QRectF(6, 2, 20, 28), 3, 3);
        p.setBrush(QColor(200, 230, 200));
        p.drawRect(QRectF(9, 5, 14, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(QRectF(9 + c * 5, 14 + r * 5, 3.5, 3.5));
        break;
    case Bild::Drucker:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(150, 155, 165));
        p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 19, 14, 10));
        p.setPen(QPen(grau, 1));
        p.drawLine(QPointF(11, 23), QPointF(21, 23));
        p.drawLine(QPointF(11, 26), QPointF(19, 26));
        break;
    case Bild::Post:
        p.setBrush(QColor(250, 240, 200));
        p.drawRect(QRectF(3, 8, 26, 17));
        p.drawLine(QPointF(3, 8), QPointF(16, 18));
        p.drawLine(QPointF(29, 8), QPointF(16, 18));
        break;
    case Bild::Update: {
        p.setPen(QPen(QColor(60, 150, 80), 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 150 * 16);
        p.drawArc(QRectF(6, 6, 20, 20), 210 * 16, 150 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 150, 80));
        p.drawPolygon(QPolygonF({QPointF(25, 3), QPointF(29, 13), QPointF(19, 12)}));
        p.drawPolygon(QPolygonF({QPointF(7, 29), QPointF(3, 19), QPointF(13, 20)}));
        break;
    }
    case Bild::Hilfe:
    case Bild::Info: {
        p.setBrush(bild == Bild::Hilfe ? blau : QColor(60, 150, 80));
        p.drawEllipse(QRectF(3, 3, 26, 26));
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(20);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter,
                   bild == Bild::Hilfe ? QStringLiteral("?") : QStringLiteral("i"));
        break;
    }
    case Bild::Ende:
        p.setPen(QPen(rot, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(5, 6, 22, 22), 120 * 16, 300 * 16);
        p.drawLine(QPointF(16, 3), QPointF(16, 15));
        break;
    case Bild::Import:
    case Bild::Export: {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 14, 24, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(bild == Bild::Import ? blau : QColor(60, 150, 80));
        // Import: the arrow points down into the tray; export: up out of it.
        const qreal tip = bild == Bild::Import ? 22 : 2;
        p.drawRect(QRectF(13, bild == Bild::Import ? 2 : 12, 6, 10));
        p.drawPolygon(QPolygonF({QPointF(8, 12), QPointF(24, 12), QPointF(16, tip)}));
        break;
    }
    case Bild::Sicherung:
        p.setBrush(blau);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(170, 180, 195));
        p.drawRect(QRectF(8, 18, 16, 10));
        break;
    case Bild::Anlage: {
        p.setPen(QPen(grau, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath clip;
        clip.moveTo(12, 22);
        clip.lineTo(12, 8);
        clip.arcTo(QRectF(12, 3, 8, 8), 180, -180);
        clip.lineTo(20, 24);
        clip.arcTo(QRectF(8, 18, 12, 12), 0, -180);
        clip.lineTo(8, 10);
        p.drawPath(clip);
        break;
    }
    case Bild::Waage:
        p.setBrush(QColor(230, 232, 238));
        p.drawRoundedRect(QRectF(3, 6, 26, 22), 5, 5);
        p.setBrush(Qt::white);
        p.drawChord(QRectF(9, 9, 14, 14), 0, 180 * 16);
        p.setPen(QPen(rot, 1.5));
        p.drawLine(QPointF(16, 16), QPointF(20, 11));
        break;
    case Bild::Termin:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 6, 24, 22));
        p.setBrush(rot);
        p.drawRect(QRectF(4, 6, 24, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(grau);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.drawRect(QRectF(7 + c * 5, 15 + r * 4, 3, 2.5));
        break;
    case Bild::Einstellungen: {
        p.setBrush(QColor(150, 155, 165));
        QPainterPath gear;
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            QTransform t;
            t.translate(16, 16);
            t.rotateRadians(a);
            gear.addPolygon(t.map(QPolygonF({QPointF(-3, -14), QPointF(3, -14), QPointF(3, -8), QPointF(-3, -8)})));
        }
        gear.addEllipse(QPointF(16, 16), 10, 10);
        gear.setFillRule(Qt::WindingFill);
        p.drawPath(gear.simplified());
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 16), 4, 4);
        break;
    }
    case Bild::Forum:
        p.setBrush(hellblau);
        p.drawRoundedRect(QRectF(2, 4, 20, 13), 4, 4);
        p.setBrush(QColor(255, 235, 170));
        p.drawRoundedRect(QRectF(10, 14, 20, 13), 4, 4);
        break;
    }
}

QIcon symbol(Bild bild)
{
    if (bild == Bild::Keins)
        return QIcon();
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 32.0, size / 32.0);
        zeichnen(p, bild);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

// The menu tree: level 0 the menu bar, 1 and 2 the submenus below the last entry one level up.
struct Menueintrag {
    int level;
    const char* name;     // object name and key; null for a separator
    const char16_t* text; // caption
    bool untermenue;
    Bild bild;
    bool fettKursiv = false;
};

const Menueintrag kMenue[] = {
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
struct Knopf {
    const char* key;
    const char16_t* tooltip; // null: none
    Bild bild;
    bool dropDown;
};

const Knopf kLeiste[] = {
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
struct Knopfmenue {
    const char* knopf;
    const char* key;
    const char16_t* text;
};

const Knopfmenue kKnopfmenues[] = {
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
constexpr int kKnopfBreite = 57;
constexpr int kDropDownBreite = 70;
constexpr int kTrennerBreite = 20;

} // namespace

MainMenu::MainMenu(QMainWindow* window) : QObject(window)
{
    buildMenus(window);
    buildToolbar(window);
}

void MainMenu::buildMenus(QMainWindow* window)
{
    OfficeMenu1 = window->menuBar();
    OfficeMenu1->setObjectName(QStringLiteral("OfficeMenu1"));
    QMenu* parents[3] = {nullptr, nullptr, nullptr};
    for (const Menueintrag& e : kMenue) {
        if (!e.name) {
            parents[e.level - 1]->addSeparator();
            continue;
        }
        const QString name = QLatin1String(e.name);
        const QString text = QString::fromUtf16(e.text);
        if (e.untermenue) {
            QMenu* menu = e.level == 0 ? OfficeMenu1->addMenu(text) : parents[e.level - 1]->addMenu(text);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            menu->setIcon(symbol(e.bild));
            parents[e.level] = menu;
            continue;
        }
        QAction* action = parents[e.level - 1]->addAction(symbol(e.bild), text);
        action->setObjectName(name);
        if (e.fettKursiv) {
            QFont f = action->font();
            f.setBold(true);
            f.setItalic(true);
            action->setFont(f);
        }
        connect(action, &QAction::triggered, this, [this, name] { run(name); });
        m_actions[name].append(action);
        addKey(name);
    }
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
    Coolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    // Fourteen places at their given widths fill the window's width; no room for gaps between.
    Coolbar1->layout()->setSpacing(0);
    window->addToolBar(Qt::TopToolBarArea, Coolbar1);

    for (const Knopf& k : kLeiste) {
        if (!k.key) {
            // A fixed-width gap with a line, which the toolbar's style sheets leave alone.
            auto* gap = new QFrame(Coolbar1);
            gap->setObjectName(QStringLiteral("Trenner"));
            gap->setFrameShape(QFrame::VLine);
            gap->setFrameShadow(QFrame::Sunken);
            gap->setFixedSize(kTrennerBreite, kKnopfHoehe - 12);
            Coolbar1->addWidget(gap);
            continue;
        }
        const QString key = QLatin1String(k.key);
        auto* action = new QAction(symbol(k.bild), QString(), Coolbar1);
        action->setObjectName(key);
        if (k.tooltip)
            action->setToolTip(QString::fromUtf16(k.tooltip));
        connect(action, &QAction::triggered, this, [this, key] { Coolbar1_ButtonClick(key); });
        m_actions[key].append(action);

        auto* button = new QToolButton(Coolbar1);
        button->setObjectName(key);
        button->setDefaultAction(action);
        button->setIconSize(QSize(32, 32));
        button->setAutoRaise(true);
        button->setFixedSize(k.dropDown ? kDropDownBreite : kKnopfBreite, kKnopfHoehe);
        if (k.dropDown) {
            auto* menu = new QMenu(button);
            menu->setObjectName(key + QStringLiteral("_menu"));
            for (const Knopfmenue& m : kKnopfmenues) {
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
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        Coolbar1->addWidget(button);
        m_toolButtons.insert(key, button);
        addKey(key);
        for (const Knopfmenue& m : kKnopfmenues)
            if (m.key && QLatin1String(m.knopf) == key)
                addKey(QLatin1String(m.key));
    }
}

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

bool MainMenu::run(const QString& key)
{
    const auto it = m_handlers.constFind(key);
    if (it == m_handlers.constEnd())
        return false;
    // A copy: the handler may replace itself while it runs.
    const Handler handler = it.value();
    handler();
    return true;
}

void MainMenu::Coolbar1_ButtonClick(const QString& key)
{
    if (toolbarButtonKeys().contains(key))
        run(key);
}

void MainMenu::Coolbar1_ButtonMenuClick(const QString& key)
{
    if (toolbarMenuKeys().contains(key))
        run(key);
}

void MainMenu::addEntryPoint(QAbstractButton* button, const QString& key)
{
    m_buttons.insert(key, button);
    connect(button, &QAbstractButton::clicked, this, [this, key] { run(key); });
    addKey(key);
}

void MainMenu::addEntryPoint(QLabel* label, const QString& key)
{
    m_labels.insert(key, label);
    label->setProperty("mainMenuKey", key);
    label->installEventFilter(this);
    addKey(key);
}

bool MainMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* label = qobject_cast<QLabel*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (label && mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint()))
            run(label->property("mainMenuKey").toString());
    }
    return QObject::eventFilter(watched, event);
}

void MainMenu::updateEnabled(const QString& key)
{
    const bool on = hasHandler(key);
    for (QAction* a : m_actions.value(key))
        a->setEnabled(on);
    if (QAbstractButton* b = m_buttons.value(key))
        b->setEnabled(on);
    if (QLabel* l = m_labels.value(key))
        l->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QAction* MainMenu::action(const QString& key) const
{
    const QList<QAction*> list = m_actions.value(key);
    return list.isEmpty() ? nullptr : list.first();
}

QToolButton* MainMenu::toolButton(const QString& key) const
{
    return m_toolButtons.value(key);
}

const QStringList& MainMenu::toolbarButtonKeys()
{
    static const QStringList keys{QStringLiteral("person_daten"), QStringLiteral("blutzuckertabelle"),
                                  QStringLiteral("laborwerte"),   QStringLiteral("statistik_anzeigen"),
                                  QStringLiteral("rechner"),      QStringLiteral("drucken"),
                                  QStringLiteral("mailen"),       QStringLiteral("update"),
                                  QStringLiteral("hilfee"),       QStringLiteral("ende")};
    return keys;
}

const QStringList& MainMenu::toolbarMenuKeys()
{
    static const QStringList keys{QStringLiteral("kalbedarf"),  QStringLiteral("be_ermitteln"),
                                  QStringLiteral("ke_ermitteln"), QStringLiteral("emaileinst"),
                                  QStringLiteral("bericht_an_arzt"), QStringLiteral("extraupdate")};
    return keys;
}
