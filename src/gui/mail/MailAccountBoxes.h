#pragma once

#include "base/mail/MailAccount.h"
#include "gui/widgets/TextBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>

// The settings dialog's mail page and the account wizard hold the same seven controls under
// the same names; both move the account in and out of them here.
template <class Window>
MailAccount accountFromBoxes(const Window& w)
{
    MailAccount a;
    a.name = w.assiName->Text();
    a.firma = w.assiFirma->Text();
    a.email = w.assiEMail->Text();
    a.smtp = w.assiSMTP->Text();
    a.auth = w.chkAUTH->isChecked();
    a.benutzername = w.assiBenutzername->Text();
    a.passwort = w.assiPasswort->Text();
    return a;
}

template <class Window>
void accountToBoxes(Window& w, const MailAccount& a)
{
    w.assiName->setText(a.name);
    w.assiFirma->setText(a.firma);
    w.assiEMail->setText(a.email);
    w.assiSMTP->setText(a.smtp);
    w.chkAUTH->setChecked(a.auth);
    w.assiBenutzername->setText(a.benutzername);
    w.assiPasswort->setText(a.passwort);
}

// The short hint under the server box of both: the other ways to give the server. It stands
// under the box's field, not under its caption.
inline QLabel* smtpServerHint(TextBox* serverBox, QWidget* parent)
{
    auto* hint = new QLabel(QStringLiteral("Auch möglich: Server:Port oder\nsmtps://Server:Port"), parent);
    hint->setObjectName(QStringLiteral("lblSMTPHinweis"));
    hint->setWordWrap(true);
    const auto* caption = serverBox->findChild<QLabel*>(QStringLiteral("caption"));
    const int indent = caption ? caption->minimumWidth() + qMax(0, serverBox->layout()->spacing()) : 0;
    hint->setIndent(indent);
    QPalette pal = hint->palette();
    pal.setColor(QPalette::WindowText, QColor(0x50, 0x50, 0x50));
    hint->setPalette(pal);
    return hint;
}
