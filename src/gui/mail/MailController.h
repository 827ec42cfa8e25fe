#pragma once

#include <QObject>
#include <QPointer>

class MailPage;
class MainWindow;
class UpdateCheck;

// The main window's entries into mail and the online update; the menus and the toolbar call
// these through the main window.
class MailController : public QObject {
    Q_OBJECT
public:
    MailController(MainWindow& main, MailPage& page, QObject* parent = nullptr);

    void E_Mail_schreiben();           // toolbar "mailen": the composer's tab
    void Mailkonto_einrichten();       // toolbar drop-down "emaileinst": the account wizard
    void Anlagen_verwalten();          // menu "&Anlagen verwalten", composer toolbar "anhang_ico"
    void Protokoll_anzeigen();         // menu "E-Mail-&Logbuch ansehen..."
    void Update_pruefen_automatisch(); // load step 17 when settings line 16 reads " 1 "
    void Update_pruefen();             // toolbar "update"
    void Update_Modul_starten();       // toolbar drop-down "extraupdate"
    UpdateCheck* updates();

private:
    MainWindow& m_main;
    MailPage& m_page;
    QPointer<UpdateCheck> m_updates;
};
