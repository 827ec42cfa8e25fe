#pragma once

#include <QString>

#include <functional>

// The maker's mail account for backup mails (the setting Sicherung_Mailkonto). It lives sealed
// with the per-user key (SecretBox) in the user's config folder, never in the data folder, so it
// is neither in clear text on disk nor in any backup.
struct MakerMailAccount {
    QString host;
    QString benutzername;
    QString passwort;

    bool isComplete() const { return !host.isEmpty() && !benutzername.isEmpty() && !passwort.isEmpty(); }
    bool operator==(const MakerMailAccount&) const = default;
};

struct MakerMailAccountLoad {
    MakerMailAccount account;
    // German text when the setting exists but cannot be used; "" otherwise.
    QString hint;
};

namespace Sicherungsmail {

// "<config>/glycora/sicherung_mailkonto.dat" unless a test set another place.
QString kontoPfad();
void setKontoPfad(const QString& path); // "" restores the default

// Reads the setting; a missing file is an empty account without a hint. A file that an
// installation put there in clear text (host, user name and password, one a line) is taken
// and at once replaced by its sealed form. Never throws.
MakerMailAccountLoad Sicherung_Mailkonto_laden();
// Seals and writes the setting atomically, mode 0600. Throws AppError.
void Sicherung_Mailkonto_speichern(const MakerMailAccount& account);

// German text saying what is wrong with an address typed for the backup mail; "" when it can
// be used. Refuses line breaks and other control characters (they would inject mail headers),
// blanks, characters outside ASCII, and anything that is not name@host.domain.
QString adressProblem(const QString& address);

// "Glycora 2018 V" and major.minor.revision of the program.
QString versionstext();

} // namespace Sicherungsmail

// One backup mail, as plain values for the job that sends it.
struct BackupMail {
    MakerMailAccount account; // server, login
    QString mailer;           // the X-Mailer text
    QString absender;         // the user's address: sender ...
    QString empfaenger;       // ... the support address: recipient ...
    QString kopie;            // ... and the user again: copy
    int prioritaet = 1;       // high
    QString betreff;
    QString text;
    QString anlage; // the container's full path
};

namespace Sicherungsmail {
// The mail for a container, as the backup dialog sends it.
BackupMail erstellen(const MakerMailAccount& account, const QString& userAddress, const QString& containerPath);
} // namespace Sicherungsmail

struct BackupMailResult {
    enum Outcome { Sent, ConnectFailed, SendFailed };
    Outcome outcome = Sent;
    QString errorText; // the server's or the connection's last error
};

// Sends a backup mail. The program's SMTP job sits behind this; tests install their own.
class BackupMailSender {
public:
    virtual ~BackupMailSender() = default;
    // Starts sending; done runs exactly once, on the thread that called send.
    virtual void send(const BackupMail& mail, std::function<void(const BackupMailResult&)> done) = 0;

    // nullptr while none is installed.
    static BackupMailSender* instance();
    static void install(BackupMailSender* sender); // not owned; nullptr removes it
};
