/*
 * Makes the input boxes of a mail account on two given pages and copies an account into and out of
 * them. The constructor creates the boxes but lays nothing out; account() and setAccount() mirror
 * each other field by field, and load() feeds a file through setAccount(). A new account field
 * therefore needs a box and a line in both directions, or it is lost on the way from file to boxes
 * and back.
 */
#include "gui/mail/MailAccountForm.h"

#include "gui/widgets/TextBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

namespace {

// The short hint under the server box. It stands under the box's field, not under its caption.
QLabel* smtpServerHint(TextBox* serverBox, QWidget* parent)
{
    auto* hint = new QLabel(QStringLiteral("Auch möglich: Server:Port oder\nsmtps://Server:Port"), parent);
    hint->setObjectName(QStringLiteral("lblSMTPHinweis"));
    hint->setWordWrap(true);
    const auto* caption = serverBox->findChild<QLabel*>(QStringLiteral("caption"));
    // The field starts after the caption and the gap: a caption 100 wide with a spacing of 6 gives
    // an indent of 106. QLayout may report a spacing of -1, which qMax turns into 0; a box without
    // a caption gets no indent. The value is taken once, so a later change of the caption width
    // does not move the hint.
    const int indent = caption ? caption->minimumWidth() + qMax(0, serverBox->layout()->spacing()) : 0;
    hint->setIndent(indent);
    QPalette pal = hint->palette();
    pal.setColor(QPalette::WindowText, QColor(0x50, 0x50, 0x50));
    hint->setPalette(pal);
    return hint;
}

} // namespace

// The boxes are children of the pages and this object is a child of parent, so the two can go at
// different times; the accessors are good only while the pages live.
MailAccountForm::MailAccountForm(QWidget* senderPage, QWidget* serverPage, int captionWidth,
                                 const QString& firmaCaption, QObject* parent)
    : QObject(parent)
{
    // Bold in the window's own font, whatever font a page of it may have.
    QFont bold = senderPage->window()->font();
    bold.setBold(true);
    auto field = [&](QWidget* page, const QString& name, const QString& caption) {
        auto* box = new TextBox(page);
        box->setObjectName(name);
        box->setCaption(caption);
        box->setCaptionWidth(captionWidth);
        box->setFont(bold);
        return box;
    };
    m_name = field(senderPage, QStringLiteral("assiName"), QStringLiteral("Ihr Name:"));
    m_firma = field(senderPage, QStringLiteral("assiFirma"), firmaCaption);
    m_email = field(senderPage, QStringLiteral("assiEMail"), QStringLiteral("Ihre E-Mail:"));
    m_smtp = field(serverPage, QStringLiteral("assiSMTP"), QStringLiteral("SMTP-Server:"));
    // Needs m_smtp with its caption and width already set, because the hint measures them.
    m_smtpHint = smtpServerHint(m_smtp, serverPage);
    m_auth = new QCheckBox(QStringLiteral("Server erfordert Authentifizierung"), serverPage);
    m_auth->setObjectName(QStringLiteral("chkAUTH"));
    m_auth->setFont(bold);
    m_user = field(serverPage, QStringLiteral("assiBenutzername"), QStringLiteral("Benutzername:"));
    m_password = field(serverPage, QStringLiteral("assiPasswort"), QStringLiteral("Passwort:"));
    // Mask character and style sheet have to agree: 42 is the character code of "*".
    m_password->setPasswordChar(QLatin1Char('*'));
    // The style's own mask character would be a dot; the password shows as "*".
    m_password->lineEdit()->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // The password is stored sealed, not as code-page text: any character may be typed.
    m_password->setRefuseUnencodable(false);
}

// Takes the boxes as they stand, unchecked; user name and password are included even when the
// login box is not ticked.
MailAccount MailAccountForm::account() const
{
    MailAccount a;
    a.name = m_name->Text();
    a.firma = m_firma->Text();
    a.email = m_email->Text();
    a.smtp = m_smtp->Text();
    a.auth = m_auth->isChecked();
    a.benutzername = m_user->Text();
    a.passwort = m_password->Text();
    return a;
}

void MailAccountForm::setAccount(const MailAccount& a)
{
    m_name->setText(a.name);
    m_firma->setText(a.firma);
    m_email->setText(a.email);
    m_smtp->setText(a.smtp);
    m_auth->setChecked(a.auth);
    m_user->setText(a.benutzername);
    m_password->setText(a.passwort);
}

// The boxes are overwritten whatever the load found, even after an error, so the caller has to
// look at the result to know what they now show.
MailAccountLoad MailAccountForm::load(const QString& path)
{
    MailAccountLoad loaded = Mailkonto_laden(path);
    setAccount(loaded.account);
    return loaded;
}
