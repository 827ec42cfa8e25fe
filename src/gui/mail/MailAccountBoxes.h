#pragma once

#include "base/mail/MailAccount.h"
#include "gui/widgets/TextBox.h"

#include <QCheckBox>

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
