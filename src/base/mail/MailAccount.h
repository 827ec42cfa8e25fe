#pragma once

#include "base/util/AppError.h"

#include <QString>

#include <optional>

// The user's mail account as mail.dat keeps it: seven lines, Windows-1252, CR LF after each.
// The settings dialog's mail page, the account wizard and the composer all read and write it
// through here; the two windows that edit it copy the fields to and from one shared set of
// controls.
struct MailAccount {
    QString name;         // line 1, assiName: the sender's display name
    QString firma;        // line 2, assiFirma: company, stored but never sent
    QString email;        // line 3, assiEMail: the sender's address
    QString smtp;         // line 4, assiSMTP: the outgoing server
    bool auth = false;    // line 5, chkAUTH: " 1 " the server needs a login, " 0 " not
    QString benutzername; // line 6, assiBenutzername
    QString passwort;     // line 7, assiPasswort: stored sealed with the per-user key (SecretBox)

    bool operator==(const MailAccount&) const = default;

    // daten/mail.dat
    static QString defaultPath();

    // German text naming the first field that must not be saved: a line break in any field
    // (it would split the file and could inject mail headers), or in lines 1-6 a character
    // Windows-1252 cannot hold. "" when the account can be saved. Callers ask before saving.
    static QString invalidFieldMessage(const MailAccount& account);

    // Marks line 7 as sealed; a line 7 without it is a password an older edition kept in clear.
    static constexpr const char* kSealedMarker = "enc1:";
};

// What Mailkonto_laden found.
struct MailAccountLoad {
    MailAccount account;
    // Line 7 held the password in clear. The load has sealed it in the file (mode 0600, every
    // other byte as it was); when that failed, the next load or Mailkonto_speichern tries again.
    bool passwordInClear = false;
    // Line 7 was sealed but could not be opened (another user's or a lost key, damaged text,
    // or a line from the Windows edition's data protection): the password is empty.
    bool passwordLost = false;
    // The file exists but could not be read: the account is empty, and the file is not
    // replaced by a save until a later read of it succeeds.
    bool readFailed = false;
    // German text for the user when passwordLost or readFailed; "" otherwise.
    QString hint;
    // The file ends inside its record: 62 naming the file, as every line file reports it. The
    // lines it holds fill their fields, the others stay empty.
    std::optional<AppError> error;
};

// Reads the first record (lines 1-7) of the file; a longer file is read by its first record,
// missing lines leave their fields empty (and give error), a line 5 that is not a whole number
// leaves auth off.
// A missing file gives an empty account and no hint. A password found in clear is sealed in the
// file at once. Never throws.
MailAccountLoad Mailkonto_laden(const QString& path);
MailAccountLoad Mailkonto_laden();

// For the start: a password kept in clear in line 7 (a file of the Windows edition) is sealed
// in the file as the load seals it, the file becoming 0600 and every other byte staying as it
// was. A missing file, one without a password in clear, or one that cannot be read (its load
// reports that) is left alone. Throws AppError naming the file when the password stays in clear.
void sealPasswordInClear(const QString& path);

// Replaces the file with the account, written whole and atomically with mode 0600 (never
// readable by others, not even while it is being written). Throws AppError 5 with
// invalidFieldMessage's text instead of writing a field that breaks the file, 55 when the file
// exists but its last read failed, 75 when it is write-protected, and AppError from the write
// itself; on any failure the old file stays byte-identical.
void Mailkonto_speichern(const QString& path, const MailAccount& account);
void Mailkonto_speichern(const MailAccount& account);
