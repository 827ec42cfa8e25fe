/*
 * Builds the composer tab and takes a mail from its boxes to the server. A click on "&Senden"
 * loads the account, checks server, login and message, builds the finished bytes and hands them to
 * the SmtpClient. From then on the client's signals drive the status line, until
 * sevSMTP1_Finished() frees the page, stores the copy of a sent mail and reports the outcome.
 * m_sending holds the bytes in between and also marks the page as busy, so it must be set before
 * each send and cleared after it.
 */
#include "gui/mail/MailPage.h"

#include "base/core/Settings.h"
#include "base/core/RecordSet.h"
#include "base/mail/CurlSupport.h"
#include "base/mail/MailAccount.h"
#include "base/mail/MailComposer.h"
#include "base/mail/Mailkopie.h"
#include "base/mail/MimeMessage.h"
#include "base/util/AppError.h"
#include "base/util/Clock.h"
#include "gui/widgets/Fehler.h"
#include "gui/mail/anlagen1.h"
#include "gui/mail/gesendet1.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Draw.h"
#include "gui/widgets/Modal.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/Twips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// With MenuButtonPopup the button has two parts: the face emits clicked, which empties the box,
// and the arrow opens the menu. The menu is handed back through the pointer so that the
// constructor can connect it. Each action carries its key as data, and recipientFor() compares
// exactly these strings, so a renamed key has to change in both places.
QToolButton* recipientButton(const QString& name, const QString& text, QMenu** menu, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setFixedSize(twips(900), twips(285));
    *menu = new QMenu(button);
    QAction* arzt = (*menu)->addAction(QStringLiteral("An den Hausarzt"));
    arzt->setObjectName(QStringLiteral("mnuHausarzt"));
    arzt->setData(QStringLiteral("mnuHausarzt"));
    (*menu)->addSeparator();
    QAction* hersteller = (*menu)->addAction(QStringLiteral("An den Hersteller"));
    hersteller->setObjectName(QStringLiteral("mnuHersteller"));
    hersteller->setData(QStringLiteral("mnuHersteller"));
    button->setMenu(*menu);
    return button;
}

TextBox* mailBox(const QString& name, QWidget* parent)
{
    auto* box = new TextBox(parent);
    box->setObjectName(name);
    // Subjects and addresses go into the mail, not into a code-page file: any character may
    // be typed; line breaks are refused by the one-line box and again before sending.
    box->setRefuseUnencodable(false);
    return box;
}

} // namespace

// The grid has four columns: recipient buttons, boxes, a narrow gap and the send button. records
// is kept by reference and must outlive the page.
MailPage::MailPage(RecordSet& records, QWidget* parent) : QWidget(parent), m_records(records)
{
    setObjectName(QStringLiteral("tabMail"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(twips(120), twips(120), twips(120), twips(120));
    grid->setHorizontalSpacing(twips(105));
    grid->setVerticalSpacing(twips(75));

    roLabel2 = new SectionBar(QStringLiteral("Schreiben Sie eine E-Mail..."), QColor(255, 231, 162),
                              QColor(255, 172, 66), this);
    roLabel2->setObjectName(QStringLiteral("roLabel2"));
    roLabel2->setFixedHeight(twips(330));
    grid->addWidget(roLabel2, 0, 0, 1, 4);

    xpProgress1 = new QProgressBar(this);
    xpProgress1->setObjectName(QStringLiteral("xpProgress1"));
    xpProgress1->setRange(0, 100);
    xpProgress1->setValue(0);
    xpProgress1->setFixedHeight(twips(255));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    for (QWidget* w : std::initializer_list<QWidget*>{xpProgress1, lblStatus}) {
        // The rows below stay where they are when the status line hides, and a long status
        // text never pushes the address boxes aside.
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        p.setHorizontalPolicy(QSizePolicy::Ignored);
        w->setSizePolicy(p);
    }
    // Idle: the status line shows only while a mail goes out.
    xpProgress1->hide();
    lblStatus->hide();
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(twips(105));
    // The two numbers are stretch factors, not sizes. As both widgets ignore their own width, the
    // row is split 5175 to 4335, about 54 to 46 percent.
    statusRow->addWidget(xpProgress1, 5175);
    statusRow->addWidget(lblStatus, 4335);
    grid->addLayout(statusRow, 1, 0, 1, 4);

    Command14 = recipientButton(QStringLiteral("Command14"), QStringLiteral("An:"), &m_recipientMenu14, this);
    sevEmail = mailBox(QStringLiteral("sevEmail"), this);
    Command15 = recipientButton(QStringLiteral("Command15"), QStringLiteral("CC:"), &m_recipientMenu15, this);
    sevEmailCC = mailBox(QStringLiteral("sevEmailCC"), this);
    Label2_15 = new QLabel(QStringLiteral("Betreff:"), this);
    Label2_15->setObjectName(QStringLiteral("Label2_15"));
    Label2_15->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sevEmailBetreff = mailBox(QStringLiteral("sevEmailBetreff"), this);
    QFont bold = sevEmailBetreff->font();
    bold.setBold(true);
    sevEmailBetreff->setFont(bold);
    grid->addWidget(Command14, 2, 0);
    grid->addWidget(sevEmail, 2, 1);
    grid->addWidget(Command15, 3, 0);
    grid->addWidget(sevEmailCC, 3, 1);
    grid->addWidget(Label2_15, 4, 0);
    grid->addWidget(sevEmailBetreff, 4, 1);

    Command16 = new QPushButton(QStringLiteral("&Senden"), this);
    Command16->setObjectName(QStringLiteral("Command16"));
    Command16->setFont(bold);
    Command16->setFixedSize(twips(1575), twips(975));
    // Spans rows 2 to 4, beside both address boxes and the subject. Column 2 stays empty as the
    // gap, and column 1 takes all spare width.
    grid->addWidget(Command16, 2, 3, 3, 1, Qt::AlignRight | Qt::AlignVCenter);
    grid->setColumnMinimumWidth(2, twips(120));
    grid->setColumnStretch(1, 1);

    // Has to run before the next line, which puts Coolbar2 into the grid.
    buildToolbar();
    grid->addWidget(Coolbar2, 5, 0, 1, 4);

    RichTextBox1 = new QTextEdit(this);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    RichTextBox1->setAcceptRichText(true);
    grid->addWidget(RichTextBox1, 6, 0, 1, 4);
    grid->setRowStretch(6, 1);

    sevSMTP1 = new SmtpClient(this);
    sevSMTP1->setObjectName(QStringLiteral("sevSMTP1"));
    connect(sevSMTP1, &SmtpClient::Versand, this, [this] { sevSMTP1_Versand(); });
    connect(sevSMTP1, &SmtpClient::Fortschritt, this, [this](int p) { sevSMTP1_Fortschritt(p); });
    // Signal to signal: the page keeps nothing of the dialogue and only passes the pieces on to
    // whoever listens.
    connect(sevSMTP1, &SmtpClient::Protokoll, this, &MailPage::protocolPiece);
    connect(sevSMTP1, &SmtpClient::finished, this, [this](const SmtpResult& r) { sevSMTP1_Finished(r); });

    connect(Command14, &QToolButton::clicked, this, [this] { Command14_Click(); });
    connect(Command15, &QToolButton::clicked, this, [this] { Command15_Click(); });
    connect(m_recipientMenu14, &QMenu::triggered, this,
            [this](QAction* a) { Command14_ButtonMenuClick(a->data().toString()); });
    connect(m_recipientMenu15, &QMenu::triggered, this,
            [this](QAction* a) { Command15_ButtonMenuClick(a->data().toString()); });
    connect(Command16, &QPushButton::clicked, this,
            [this] { guarded([this] { Command16_Click(); }, ReportKind::Window, this); });
}

MailPage::~MailPage() = default;

// Title for the message boxes, with a fixed name as long as the window has none.
QString MailPage::programTitle() const
{
    const QString title = window() ? window()->windowTitle() : QString();
    return title.isEmpty() ? QStringLiteral("Glycora") : title;
}

void MailPage::Command14_Click()
{
    sevEmail->setText(QString());
    sevEmail->editor()->setFocus();
}

void MailPage::Command15_Click()
{
    sevEmailCC->setText(QString());
    sevEmailCC->editor()->setFocus();
}

namespace {
// known tells an unknown key from an empty address. A family doctor without an e-mail gives an
// empty text with known true, so the box is emptied; an unknown key gives known false and the box
// keeps its text.
QString recipientFor(const RecordSet& records, const QString& key, bool* known)
{
    *known = true;
    if (key == QLatin1String("mnuHausarzt"))
        return records.hausarzt().email();
    if (key == QLatin1String("mnuHersteller"))
        return Settings::Hersteller_Supportadresse();
    *known = false;
    return QString();
}
} // namespace

// The chosen address replaces what the box held; it is not added to it.
void MailPage::Command14_ButtonMenuClick(const QString& key)
{
    bool known = false;
    const QString address = recipientFor(m_records, key, &known);
    if (known)
        sevEmail->setText(address);
}

void MailPage::Command15_ButtonMenuClick(const QString& key)
{
    bool known = false;
    const QString address = recipientFor(m_records, key, &known);
    if (known)
        sevEmailCC->setText(address);
}

// Either sign is enough: m_sending is filled just before the client is started and emptied when
// its result arrives, so the page counts as busy even at moments when the client itself does not.
bool MailPage::isSending() const
{
    return sevSMTP1->isBusy() || !m_sending.isEmpty();
}

void MailPage::refuse(const QString& text)
{
    Dialogs::instance().message(window(), Dialogs::Warning, QStringLiteral("Fehler!"), text);
}

// Collects what page and records know. Sender name and address are still missing here;
// Command16_Click() adds them from the account. The date is fixed at this point and later also
// decides the path of the copy.
MailMessage MailPage::message() const
{
    MailMessage m;
    const MailComposer::Body body = MailComposer::Mailtext(*RichTextBox1->document());
    m.plainText = body.plain;
    m.html = body.html;
    m.to = sevEmail->Text();
    m.cc = sevEmailCC->Text();
    m.subject = sevEmailBetreff->Text();
    m.attachments = m_records.attachments();
    m.priority = MailComposer::Prioritaet_Wert(Prioritaet);
    m.readReceipt = mit_Lesebestaetigung;
    m.mailer = MailComposer::Mailer_Text();
    m.date = Clock::now();
    return m;
}

// All checks come before the first change to the page, so each refusal can simply return with
// nothing to undo. The order matters: the account's fields are used only after the load has proved
// complete.
void MailPage::Command16_Click()
{
    if (isSending())
        return;

    // The account, read at the moment of sending.
    const MailAccountLoad loaded = Mailkonto_laden();
    // A file that could not be read is reported by its hint, before loaded.error is considered.
    if (loaded.readFailed) {
        refuse(loaded.hint);
        return;
    }
    // An account cut short lacks what the server asks for: said as every line file says it.
    if (loaded.error) {
        Fehler_anzeigen(*loaded.error, window());
        return;
    }
    const MailAccount& account = loaded.account;
    QString problem;
    // An empty result means the server text could not be used; problem then holds the reason shown
    // to the user.
    const std::optional<SmtpServer> server = parseSmtpServer(account.smtp, &problem);
    if (!server) {
        refuse(problem);
        return;
    }
    // A lost password stops the mail only if the server wants a login; without one the password is
    // not used at all.
    if (account.auth && loaded.passwordLost) {
        refuse(loaded.hint);
        return;
    }

    MailMessage m = message();
    m.senderName = account.name;
    m.senderAddress = account.email;
    // Must follow the two sender lines, so that the check sees the message as it will be built. An
    // empty text means no objection.
    problem = Mime::check(m);
    if (!problem.isEmpty()) {
        refuse(problem);
        return;
    }
    QByteArray bytes;
    try {
        // Override cursors are stacked, so this one needs exactly one restore on either path. In
        // the catch it comes before refuse(), or the box would open under the wait cursor.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        bytes = Mime::build(m);
        QGuiApplication::restoreOverrideCursor();
    } catch (const AppError& e) {
        QGuiApplication::restoreOverrideCursor();
        refuse(e.description());
        return;
    }

    SmtpSettings settings;
    settings.server = *server;
    // Only exactly " 1 " asks for a login; without it nothing of the login is handed over.
    settings.auth = account.auth;
    if (settings.auth) {
        settings.user = account.benutzername;
        settings.password = account.passwort;
    }
    settings.caFile = CurlSupport::extraCaFile();

    // Button, status line, m_sending and m_copyPath are all set before send(), so that even a
    // result arriving at once finds them ready. backToIdle() is the counterpart for the visible
    // part.
    Command16->setEnabled(false);
    lblStatus->setText(QStringLiteral("Verbindung zum Mailserver wird hergestellt..."));
    lblStatus->show();
    xpProgress1->setValue(0);
    xpProgress1->show();
    m_sending = bytes;
    // Taken from the message's own date, not from the clock at the end: a mail built at 23:59 and
    // accepted at 00:01 still gets the path for 23:59.
    m_copyPath = Mailkopie::path(m.date);
    sevSMTP1->send(settings, Mime::envelopeSender(m), Mime::envelopeRecipients(m), bytes);
}

// The connection stands and the message itself goes out now, so the bar starts again from 0.
void MailPage::sevSMTP1_Versand()
{
    lblStatus->setText(QStringLiteral("Nachricht wird versandt..."));
    xpProgress1->setValue(0);
}

void MailPage::sevSMTP1_Fortschritt(int percent)
{
    // Keeps the value within the bar's range: 120 shows as 100, -5 as 0.
    xpProgress1->setValue(qBound(0, percent, 100));
}

void MailPage::backToIdle()
{
    Command16->setEnabled(true);
    lblStatus->hide();
    xpProgress1->hide();
}

void MailPage::sevSMTP1_Finished(const SmtpResult& result)
{
    // The bytes are taken out and the page is set idle before any window opens. The dialogs below
    // run their own event loop, and during it the page must no longer count as sending.
    const QByteArray sent = m_sending;
    m_sending.clear();
    backToIdle();
    guarded(
        [&] {
            switch (result.outcome) {
            case SmtpResult::Sent:
                // The server took the message: now, and only now, it is kept.
                try {
                    Mailkopie::speichern(m_copyPath, sent);
                } catch (const AppError& e) {
                    Dialogs::instance().message(
                        window(), Dialogs::Warning, programTitle(),
                        QStringLiteral("Die Nachricht wurde versandt, aber ihre Kopie konnte nicht gespeichert "
                                       "werden:\n")
                            + e.description());
                }
                // Opens even when saving the copy failed, because the mail itself is out; the
                // warning above concerns only the copy.
                openModal<gesendet1>(window());
                break;
            case SmtpResult::ConnectFailed:
                Dialogs::instance().message(window(), Dialogs::NoIcon, programTitle(),
                                            QStringLiteral("Fehler beim Verbinden mit dem Mailserver\n")
                                                + result.error);
                break;
            case SmtpResult::SendFailed:
                Dialogs::instance().message(window(), Dialogs::NoIcon, programTitle(),
                                            QStringLiteral("Fehler beim Versenden der Nachricht\n") + result.error);
                break;
            // Nothing to report; the page is already idle again.
            case SmtpResult::Cancelled:
                break;
            }
        },
        ReportKind::Window, this);
    // Comes after the reports and for every outcome, cancelling included, so a listener has to
    // look at result.outcome.
    emit sendFinished(result);
}

void MailPage::manageAttachments()
{
    anlagen1 dialog(m_records.attachments(), window());
    // The records get the new list only when the dialog was accepted; otherwise setAttachments()
    // is not called.
    if (Dialogs::instance().exec(&dialog) != QDialog::Accepted)
        return;
    m_records.setAttachments(dialog.attachments());
}

// Resets the display alone. The send button and m_sending are left as they are, so a mail on its
// way keeps going and a second one stays locked out until the first has finished.
void MailPage::resetStatus()
{
    xpProgress1->setValue(0);
    xpProgress1->setMaximum(100);
    xpProgress1->hide();
    lblStatus->hide();
}
