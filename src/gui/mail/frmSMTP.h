#pragma once

#include "base/mail/MailAccount.h"

#include <QDialog>

class MailAccountForm;
class QPushButton;
class QStackedWidget;

// "Assistent": sets up the mail account in two steps after a welcome page. It loads mail.dat
// when it opens and writes it on "&Fertigstellen"; "&Abbrechen" and the close box write
// nothing. Esc does not close it, so typed values are not lost by a stray key.
class frmSMTP : public QDialog {
    Q_OBJECT
public:
    explicit frmSMTP(QWidget* parent = nullptr);

    // Fills the seven fields from mail.dat; a password that could not be opened, or a file
    // that could not be read, is told in a box.
    void Mailkonto_laden();
    // Writes mail.dat from the fields; false (after a box) when the file could not be written
    // or a field would break it. The wizard stays open then.
    bool Mailkonto_speichern();

    void cmdBack_Click();
    void cmdNext_Click();
    void cmdCancel_Click();
    int currentPage() const; // 1 to 3

    QStackedWidget* sevWizard1 = nullptr;
    QPushButton* cmdBack = nullptr;   // "< &Zurück"
    QPushButton* cmdNext = nullptr;   // "&Weiter >" / "&Fertigstellen"
    QPushButton* cmdCancel = nullptr; // "&Abbrechen"

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pageChanged();

    MailAccountForm* m_account = nullptr; // the seven fields, on the two steps
};
