#include "gui/widgets/Help.h"

#include "base/util/ShellExe.h"
#include "gui/widgets/Placement.h"

#include <QApplication>
#include <QMainWindow>
#include <QFile>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

QPointer<HelpWindow> HelpWindow::s_instance;

namespace {

const QString kHelpFolder = QStringLiteral(":/help");
const QSize kOwnSize(680, 560);

QString startPage(const QString& folder)
{
    return folder + QStringLiteral("/index.html");
}

// The window the user works in: the active one, else the program's main window.
QWidget* workingWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

QString Hilfedatei(int n)
{
    return n == 1 ? kHelpFolder : QString();
}

void Hilfe_anzeigen(int n, int contextId)
{
    Hilfe_anzeigen(n, contextId, nullptr);
}

void Hilfe_anzeigen(int n, int contextId, QWidget* beside)
{
    const QString folder = Hilfedatei(n);
    if (folder.isEmpty())
        return;
    QString page = folder + QStringLiteral("/kontext_%1.html").arg(contextId);
    if (!QFile::exists(page))
        page = startPage(folder);
    HelpWindow* help = HelpWindow::instance();
    if (beside)
        help->standBeside(beside);
    help->showPage(page);
}

void Hilfe_Startseite()
{
    HelpWindow::instance()->showPage(startPage(Hilfedatei(1)));
}

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("Hilfe"));
    setWindowTitle(QStringLiteral("Glycora - Hilfe"));
    // A help window left open must not keep the program alive after the main window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(kOwnSize);
    // Beside a window on a small screen it may get narrower, never too narrow to read.
    setMinimumSize(320, 240);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("browser"));
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::onAnchor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);
}

HelpWindow* HelpWindow::instance()
{
    if (!s_instance)
        s_instance = new HelpWindow();
    return s_instance;
}

HelpWindow* HelpWindow::existing()
{
    return s_instance;
}

void HelpWindow::destroyInstance()
{
    delete s_instance.data();
}

void HelpWindow::showPage(const QString& resourcePath)
{
    m_browser->setSource(QUrl(QStringLiteral("qrc") + resourcePath));
    // Beside a window not shown yet, it comes with that window.
    if (m_beside && !m_beside->isVisible()) {
        m_showWithBeside = true;
        return;
    }
    // Opened anew on its own, it stands over the window the user works in, a window of its own
    // again after standing beside one; left open, it stays where the user put it.
    if (!isVisible() && !m_beside) {
        keepAbove(nullptr);
        if (m_fitted) // made smaller to stand beside a window: its own size again
            resize(kOwnSize);
        m_fitted = false;
        centreOver(this, workingWindow());
    }
    show();
    raise();
    activateWindow();
}

void HelpWindow::standBeside(QWidget* window)
{
    m_beside = window;
    if (!window)
        return;
    const bool shown = isVisible();
    // The window system reads whom a window belongs to when the window is mapped.
    if (shown)
        hide();
    keepAbove(window);
    const QSize before = size();
    placeBeside(window, this, window->parentWidget());
    m_fitted = m_fitted || size() != before;
    if (window->isVisible()) {
        if (shown) {
            show();
            raise();
        }
        return;
    }
    m_showWithBeside = shown;
    // One turn of the event loop after the window is shown: by then the window system has it,
    // and keeps the help, mapped later and belonging to it, above it and so above the window's
    // owner too. Mapped in the same turn, it can land behind the owner all the same.
    QWindow* handle = window->windowHandle();
    disconnect(m_besideShown);
    m_besideShown = connect(handle, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible && m_showWithBeside)
            QTimer::singleShot(0, this, [this] { showWithBeside(); });
    });
}

void HelpWindow::showWithBeside()
{
    if (!m_showWithBeside)
        return;
    m_showWithBeside = false;
    // The window closed before: the help stays, as a window of its own.
    if (!m_beside || !m_beside->isVisible())
        keepAbove(nullptr);
    show();
    raise();
}

void HelpWindow::keepAbove(QWidget* window)
{
    // The window system keeps a dialog above the window it belongs to (its transient parent);
    // as the transient child of window, the help is not blocked while window is modal either.
    const Qt::WindowType type = window ? Qt::Dialog : Qt::Window;
    if (windowType() != type) {
        setWindowFlags(type | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                       | Qt::WindowCloseButtonHint);
    }
    if (window)
        window->winId(); // its native window, to belong to
    winId();
    windowHandle()->setTransientParent(window ? window->windowHandle() : nullptr);
}

void HelpWindow::onAnchor(const QUrl& url)
{
    // Pages of the help stay in the window; web and mail links go to the desktop.
    if (url.scheme() == QLatin1String("qrc") || url.isRelative()) {
        const QUrl target = m_browser->source().resolved(url);
        if (target.scheme() == QLatin1String("qrc") && QFile::exists(QLatin1Char(':') + target.path())) {
            m_browser->setSource(target);
        }
        return;
    }
    Web_aufrufen(url.toString());
}
