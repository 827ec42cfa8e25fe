#pragma once

#include "base/mail/SmtpClient.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QAction;
class QActionGroup;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class RecordSet;
class QTextEdit;
class QToolBar;
class QToolButton;
class TextBox;
struct MailMessage;

// Tab 5: the mail composer. The user writes a formatted mail to the family doctor, the maker's
// support or anyone, attaches files and sends it through the account of mail.dat. Sending runs
// on a worker thread; the status line and bar follow it, the dialogue goes out piece by piece
// (protocolPiece) to whoever keeps it, and the exact bytes the server accepted are kept in
// daten/emails.
class MailPage : public QWidget {
    Q_OBJECT
public:
    // The attachments are the record set's.
    explicit MailPage(RecordSet& records, QWidget* parent = nullptr);
    ~MailPage() override;

    // Composer state for the run: "" until a priority button is pressed, then "High",
    // "Normal" or "Low"; the read-receipt flag follows its toggle button.
    QString Prioritaet;
    bool mit_Lesebestaetigung = false;

    void Command14_Click();
    void Command15_Click();
    void Command14_ButtonMenuClick(const QString& key);
    void Command15_ButtonMenuClick(const QString& key);
    // Checks, builds and starts the send; returns at once. Refusals are reported in a box.
    void Command16_Click();
    bool isSending() const;

    void Coolbar2_ButtonClick(const QString& key);
    void Coolbar2_ButtonMenuClick(const QString& key);
    void Schriftart_waehlen();

    // The attachment dialog on the record set's attachments; they change only when it closes by
    // "&Schließen".
    void manageAttachments();

    // The status line and bar at rest: hidden, the bar at 0 of 100.
    void resetStatus();

    // The program's title, for the boxes that name no title of their own.
    QString programTitle() const;

signals:
    // A send ended (after its box or confirmation): for whoever waits on it.
    void sendFinished(const SmtpResult& result);
    // A piece of the SMTP dialogue, as the protocol window shows it.
    void protocolPiece(const QString& piece);

private:
    void buildToolbar();
    void sevSMTP1_Versand();
    void sevSMTP1_Fortschritt(int percent);
    void sevSMTP1_Finished(const SmtpResult& result);
    void refuse(const QString& text);
    void backToIdle();
    MailMessage message() const;

    RecordSet& m_records;
    QLabel* roLabel2 = nullptr;
    QProgressBar* xpProgress1 = nullptr;
    QLabel* lblStatus = nullptr;
    QToolButton* Command14 = nullptr; // "An:" with "An den Hausarzt" / "An den Hersteller"
    TextBox* sevEmail = nullptr;
    QToolButton* Command15 = nullptr; // "CC:"
    TextBox* sevEmailCC = nullptr;
    QLabel* Label2_15 = nullptr; // "Betreff:"
    TextBox* sevEmailBetreff = nullptr;
    QToolBar* Coolbar2 = nullptr;
    QToolButton* Einfuegen = nullptr; // the toolbar's insert menu
    QTextEdit* RichTextBox1 = nullptr;
    QPushButton* Command16 = nullptr; // "&Senden"
    SmtpClient* sevSMTP1 = nullptr;
    QMenu* m_recipientMenu14 = nullptr;
    QMenu* m_recipientMenu15 = nullptr;
    QActionGroup* m_alignGroup = nullptr;
    QActionGroup* m_priorityGroup = nullptr;
    QAction* m_receipt = nullptr;     // the read-receipt toggle
    QColor m_dialogColor = Qt::black; // the colour dialog keeps its colour between uses
    QByteArray m_sending;             // the message while it is on its way
    QString m_copyPath;
};
