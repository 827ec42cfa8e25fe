#pragma once

#include "base/mail/MailAccount.h"

#include <QObject>

class QCheckBox;
class QLabel;
class QWidget;
class TextBox;

// The boxes of the mail account, one set in the account wizard (frmSMTP) and one on the
// settings dialog's mail page (einstellungen1): the same names, masks and server hint in both,
// and the one way between them and mail.dat. The sender's three boxes are made on one page,
// the server's on another (the wizard's two steps; the settings dialog gives its one page
// twice); each window places them in its own layout, between its own texts.
class MailAccountForm : public QObject {
    Q_OBJECT
public:
    // captionWidth in twips; the company box's caption differs between the two windows.
    MailAccountForm(QWidget* senderPage, QWidget* serverPage, int captionWidth, const QString& firmaCaption,
                    QObject* parent);

    TextBox* assiName() const { return m_name; }
    TextBox* assiFirma() const { return m_firma; }
    TextBox* assiEMail() const { return m_email; }
    TextBox* assiSMTP() const { return m_smtp; }
    // Under the server box: the other ways to give the server.
    QLabel* lblSMTPHinweis() const { return m_smtpHint; }
    QCheckBox* chkAUTH() const { return m_auth; }
    TextBox* assiBenutzername() const { return m_user; }
    TextBox* assiPasswort() const { return m_password; }

    // The account as the boxes hold it, and the boxes set to an account.
    MailAccount account() const;
    void setAccount(const MailAccount& account);
    // Reads the file into the boxes; what the load found (a hint, the error of a file cut
    // short) is the window's to tell. Never throws.
    MailAccountLoad load(const QString& path = MailAccount::defaultPath());

private:
    TextBox* m_name = nullptr;
    TextBox* m_firma = nullptr;
    TextBox* m_email = nullptr;
    TextBox* m_smtp = nullptr;
    QLabel* m_smtpHint = nullptr;
    QCheckBox* m_auth = nullptr;
    TextBox* m_user = nullptr;
    TextBox* m_password = nullptr;
};
