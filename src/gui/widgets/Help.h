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
// Shows the help start page.
void Hilfe_Startseite();

// The help viewer: one non-modal window (objectName "Hilfe"), made on first use and reused,
// beside the program's own windows; it opens centred over the window the user works in. It
// does not keep the program running on its own.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    static HelpWindow* instance();   // creates it when needed
    static HelpWindow* existing();   // nullptr while none was made
    static void destroyInstance();   // tests

    // Shows the window on a page (a resource path such as ":/help/index.html").
    void showPage(const QString& resourcePath);
    QTextBrowser* browser() const { return m_browser; }

private:
    HelpWindow();
    void onAnchor(const QUrl& url);

    QTextBrowser* m_browser = nullptr;
    static QPointer<HelpWindow> s_instance;
};
