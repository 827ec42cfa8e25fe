#pragma once

#include <QObject>
#include <QPointer>

class MailPage;
class MainWindow;
class SmtpLog;
class UpdateCheck;

// The main window's entries into mail and the online update, which the menus and the toolbar
// run. It keeps the SMTP dialogue of the composer's sends for the protocol window.
class MailController : public QObject {
    Q_OBJECT
public:
    MailController(MainWindow& main, MailPage& page, QObject* parent = nullptr);

    void showComposer();      // toolbar "mailen": the composer's tab
    void openAccountWizard(); // toolbar drop-down "emaileinst": the account wizard
    void manageAttachments(); // menu "&Anlagen verwalten"
    // Menu "E-Mail-&Logbuch ansehen...": the protocol window, modal; closing it drops the
    // protocol gathered so far, and the next piece starts a new one.
    void showProtocol();
    void Update_pruefen_automatisch(); // load step 17 when settings line 16 reads " 1 "
    void Update_pruefen();             // toolbar "update"
    void Update_Modul_starten();       // toolbar drop-down "extraupdate"
    UpdateCheck* updates();
    // The SMTP dialogue since the protocol window was last closed, newest first.
    const SmtpLog& protocol() const { return *m_protocol; }

private:
    MainWindow& m_main;
    MailPage& m_page;
    SmtpLog* m_protocol = nullptr;
    QPointer<UpdateCheck> m_updates;
};
