#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;

// The help "file": our own German help pages, compiled in under ":/help". n = 1 gives it,
// any other n the empty text.
QString Hilfedatei(int n);
// Shows the help page of a context id from the help file of number n in the help window;
// nothing happens when n names no help file. An unknown context id shows the start page.
void Hilfe_anzeigen(int n, int contextId);
// The same, for a window about to open (or open) that the page explains: the help stands
// beside it (HelpWindow::standBeside).
void Hilfe_anzeigen(int n, int contextId, QWidget* beside);
// Shows the help start page.
void Hilfe_Startseite();

// The help viewer: one non-modal window (objectName "Hilfe"), made on first use and reused,
// beside the program's own windows; it opens centred over the window the user works in. It
// does not keep the program running on its own.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    static HelpWindow* instance(); // creates it when needed
    static HelpWindow* existing(); // nullptr while none was made
    static void destroyInstance(); // tests

    // Shows the window on a page (a resource path such as ":/help/index.html").
    void showPage(const QString& resourcePath);
    QTextBrowser* browser() const { return m_browser; }

    // Stands beside window, a window about to open (or open) that the help explains: placed by
    // placeBeside over window's owner, so neither covers the other where the screen allows (the
    // help narrower or below it on a small screen), and the help kept above window, so neither
    // falls behind the owner; the help stays usable while window is modal.
    // A help window that is shown moves at once; while window is not shown yet, the help is
    // shown only after it.
    void standBeside(QWidget* window);
    // The window it stands beside (null when it stands on its own).
    QWidget* beside() const { return m_beside; }

private:
    HelpWindow();
    void onAnchor(const QUrl& url);
    // A dialog belonging to window, kept above it by the window system; null: a window of its own.
    void keepAbove(QWidget* window);
    void showWithBeside();

    QTextBrowser* m_browser = nullptr;
    QPointer<QWidget> m_beside;
    bool m_showWithBeside = false; // shown when the window it stands beside is shown
    bool m_fitted = false;         // resized to stand beside a window
    QMetaObject::Connection m_besideShown;
    static QPointer<HelpWindow> s_instance;
};
