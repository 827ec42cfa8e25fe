/*
 * Guides the user through a welcome page and two steps, and stores the mail account at the end.
 * The input fields belong to a MailAccountForm, which loads the account and gives it back; the
 * pages only arrange them. The buttons change the index of the stacked widget, and its
 * currentChanged signal leads to pageChanged(), which adapts the buttons. On the last page the
 * next button saves instead, and the dialogue is accepted only if that succeeded.
 */
#include "gui/mail/frmSMTP.h"

#include "gui/mail/MailAccountForm.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/Artwork.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/Twips.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Word wrap is needed because the dialogue has a fixed width and the long texts would otherwise be
// cut off.
QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// The white head of the two steps: bold title, the step below it, a line.
QWidget* pageHeader(const QString& title, const QString& step, QWidget* parent)
{
    auto* head = new QWidget(parent);
    // Without this a child widget does not paint its own background, and the white set in the
    // palette would not show.
    head->setAutoFillBackground(true);
    QPalette pal = head->palette();
    pal.setColor(QPalette::Window, Qt::white);
    head->setPalette(pal);
    auto* l = new QHBoxLayout(head);
    l->setContentsMargins(twips(180), twips(90), twips(180), twips(90));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* t = new QLabel(title, head);
    QFont bold = t->font();
    bold.setBold(true);
    t->setFont(bold);
    texts->addWidget(t);
    auto* s = new QLabel(step, head);
    s->setContentsMargins(twips(240), 0, 0, 0);
    texts->addWidget(s);
    l->addLayout(texts, 1);
    auto* picture = new QLabel(head);
    picture->setPixmap(Artwork::envelope(twips(480)));
    l->addWidget(picture);
    return head;
}

QFrame* hLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

frmSMTP::frmSMTP(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmSMTP"));
    setWindowTitle(QStringLiteral("Assistent"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The order of the addWidget() calls below fixes the page order: welcome is index 0, sender 1
    // and server 2. The next and back buttons simply count through it, so a new page takes its
    // place by where it is added.
    sevWizard1 = new QStackedWidget(this);
    sevWizard1->setObjectName(QStringLiteral("sevWizard1"));
    outer->addWidget(sevWizard1, 1);

    // Page 1: welcome.
    {
        auto* page = new QWidget(sevWizard1);
        page->setObjectName(QStringLiteral("Seite1"));
        page->setAutoFillBackground(true);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, Qt::white);
        page->setPalette(pal);
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(twips(240), twips(240), twips(240), twips(120));
        row->setSpacing(twips(240));
        auto* picture = new QLabel(page);
        picture->setPixmap(Artwork::envelope(twips(1440)));
        row->addWidget(picture, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        auto* title = wrapped(QStringLiteral("Herzlich willkommen zur Einrichtung Ihres E-Mail Kontos"), page);
        QFont big = title->font();
        big.setPointSizeF(13.5);
        title->setFont(big);
        texts->addWidget(title);
        texts->addSpacing(twips(180));
        texts->addWidget(wrapped(QStringLiteral("Bevor Sie über dieses Programm E-Mails versenden können, müssen Sie "
                                                "zuerst Ihr E-Mail Konto einrichten. "),
                                 page));
        texts->addSpacing(twips(120));
        texts->addWidget(
            wrapped(QStringLiteral("Dieser Assistent begleitet Sie beim Einrichten des E-Mail Kontos."), page));
        texts->addStretch(1);
        row->addLayout(texts, 1);
        sevWizard1->addWidget(page);
    }

    // The two steps hold the account's fields: the sender on the first, the server on the second.
    auto* senderPage = new QWidget(sevWizard1);
    senderPage->setObjectName(QStringLiteral("Seite2"));
    auto* serverPage = new QWidget(sevWizard1);
    serverPage->setObjectName(QStringLiteral("Seite3"));
    // Created before the two pages are laid out, because their layouts take the fields from it.
    // Both page widgets must therefore exist already, although they join the stack only further
    // down.
    m_account = new MailAccountForm(senderPage, serverPage, 3100, QStringLiteral("Ihr Firmenname (optional):"), this);

    // Page 2: sender.
    {
        QWidget* page = senderPage;
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(
            pageHeader(QStringLiteral("Einrichten Ihres E-Mail Kontos"), QStringLiteral("Schritt 1 von 2"), page));
        l->addWidget(hLine(page));
        auto* c = new QVBoxLayout;
        c->setContentsMargins(twips(240), twips(120), twips(240), twips(60));
        c->setSpacing(twips(60));
        c->addWidget(
            wrapped(QStringLiteral("Geben Sie hier Ihren Namen und ggf. Ihren Firmennamen ein, welcher bei dem "
                                   "Empfänger Ihrer E-Mails erscheinen soll."),
                    page));
        c->addWidget(m_account->assiName());
        c->addWidget(m_account->assiFirma());
        c->addSpacing(twips(60));
        c->addWidget(
            wrapped(QStringLiteral("Geben Sie nun Ihre E-Mail Adresse ein. Bitte beachten Sie, dass alle Antworten "
                                   "vom Empfänger Ihrer E-Mails auch an diese E-Mail Adresse gesendet werden. Z. B. "
                                   "für Empfangsbestätigungen."),
                    page));
        c->addWidget(m_account->assiEMail());
        c->addStretch(1);
        l->addLayout(c, 1);
        sevWizard1->addWidget(page);
    }

    // Page 3: outgoing server.
    {
        QWidget* page = serverPage;
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(pageHeader(QStringLiteral("Einrichten Ihres E-Mail Kontos"),
                                QStringLiteral("Schritt 2 von 2 - Postausgang"), page));
        l->addWidget(hLine(page));
        auto* c = new QVBoxLayout;
        c->setContentsMargins(twips(240), twips(120), twips(240), twips(60));
        c->setSpacing(twips(60));
        c->addWidget(wrapped(
            QStringLiteral("Geben Sie nun die Zugangsdaten Ihres SMTP-Servers ( Postausgangsserver ) ein."), page));
        c->addWidget(m_account->assiSMTP());
        c->addWidget(m_account->lblSMTPHinweis());
        c->addSpacing(twips(60));
        c->addWidget(
            wrapped(QStringLiteral("Wenn Ihr Server Authentifizierung verlangt, dann markieren Sie bitte das Feld "
                                   "\"Server erfordert Authentifizierung\" und geben Sie die entsprechenden "
                                   "Zugangsdaten in die Felder ein."),
                    page));
        c->addWidget(m_account->chkAUTH());
        c->addWidget(m_account->assiBenutzername());
        c->addWidget(m_account->assiPasswort());
        c->addStretch(1);
        l->addLayout(c, 1);
        sevWizard1->addWidget(page);
    }

    outer->addWidget(hLine(this));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(twips(180), twips(120), twips(180), twips(120));
    buttons->addStretch(1);
    cmdBack = new QPushButton(QStringLiteral("< &Zurück"), this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdNext = new QPushButton(QStringLiteral("&Weiter >"), this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    // Enter presses this button unless another push button has the focus.
    cmdNext->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdBack, cmdNext, cmdCancel}) {
        b->setMinimumWidth(twips(1440));
        buttons->addWidget(b);
    }
    // The layout holds the stretch at 0, back at 1, next at 2 and cancel at 3, so inserting at 3
    // puts the gap between next and cancel. A button added before them would shift this index.
    buttons->insertSpacing(3, twips(120));
    outer->addLayout(buttons);

    connect(cmdBack, &QPushButton::clicked, this, &frmSMTP::cmdBack_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmSMTP::cmdNext_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSMTP::cmdCancel_Click);
    connect(sevWizard1, &QStackedWidget::currentChanged, this, &frmSMTP::pageChanged);

    // Taller than the classic wizard: the second step's texts read whole in our font.
    setFixedSize(twips(7140), twips(5400));
    sevWizard1->setCurrentIndex(0);
    // Called directly because the stack has stood at index 0 since its first page was added;
    // setting the same index again emits no currentChanged, and the back button would stay enabled
    // on the first page.
    pageChanged();
    // Comes last, since it needs the fields and may open a box with this dialogue as its parent.
    Mailkonto_laden();
}

// Counts from 1, while the stack counts from 0: the welcome page is 1 and the server page 3.
int frmSMTP::currentPage() const
{
    return sevWizard1->currentIndex() + 1;
}

// Brings the buttons in line with the page shown. With three pages, index 0 disables back, and
// index 2 equals count() - 1, so the next button takes the finishing text there.
void frmSMTP::pageChanged()
{
    cmdBack->setEnabled(sevWizard1->currentIndex() > 0);
    const bool last = sevWizard1->currentIndex() == sevWizard1->count() - 1;
    cmdNext->setText(last ? QStringLiteral("&Fertigstellen") : QStringLiteral("&Weiter >"));
}

void frmSMTP::cmdBack_Click()
{
    // The check matters for direct calls; on the first page the button itself is disabled.
    if (sevWizard1->currentIndex() > 0)
        sevWizard1->setCurrentIndex(sevWizard1->currentIndex() - 1);
}

// Turning a page checks no entries. They are all examined together on the last page, when the
// account is saved.
void frmSMTP::cmdNext_Click()
{
    if (sevWizard1->currentIndex() < sevWizard1->count() - 1) {
        sevWizard1->setCurrentIndex(sevWizard1->currentIndex() + 1);
        return;
    }
    // If saving fails, the dialogue stays open on the last page with its entries, so the user can
    // correct them and try again.
    if (Mailkonto_speichern())
        accept();
}

void frmSMTP::cmdCancel_Click()
{
    // Closes without saving, so whatever was typed is dropped and the stored account stays as it
    // is.
    reject();
}

// QDialog would reject on Escape, and a stray key press would lose the entries. The key is
// accepted here so that it does not travel on to the parent; the cancel button and the close box
// still end the dialogue.
void frmSMTP::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSMTP::Mailkonto_laden()
{
    // Error and hint are independent of each other: a load may give neither, one or both, and both
    // are then shown in turn, the error first.
    const MailAccountLoad loaded = m_account->load();
    if (loaded.error)
        Fehler_anzeigen(*loaded.error, this);
    if (!loaded.hint.isEmpty())
        Dialogs::instance().message(this, Dialogs::Information, QStringLiteral("Assistent"), loaded.hint);
}

// Checks the account as a whole before anything is written. An empty message means that all fields
// are valid; otherwise the text is shown, the file is left alone and false keeps the dialogue
// open.
bool frmSMTP::Mailkonto_speichern()
{
    const MailAccount a = m_account->account();
    const QString problem = MailAccount::invalidFieldMessage(a);
    if (!problem.isEmpty()) {
        Dialogs::instance().message(this, Dialogs::Warning, QStringLiteral("Fehler!"), problem);
        return false;
    }
    // The leading :: picks the free function that writes the file. Without it the name would find
    // this method, which takes no arguments, and the call would not compile. The result of
    // guarded() decides whether cmdNext_Click() closes the dialogue.
    return guarded([&] { ::Mailkonto_speichern(MailAccount::defaultPath(), a); }, ReportKind::Box, this);
}
