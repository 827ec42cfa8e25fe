#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Seals short secrets (the mail password) so that only the same user on the same machine can
// open them again: libsodium's secretbox with a 32-byte key kept in a per-user key file
// (mode 0600) in the user's config folder, never in the data folder, so a copied data folder
// or backup carries no usable password.
//
// The key file is made on the first seal. A key file that is not ours, that others may read
// or write, or that has the wrong size is treated as lost: nothing is opened with it, and the
// next seal replaces it by a fresh key (the user then types the password once more). Fixing its
// mode instead would keep a key others may already have copied. A named pipe, a device or a
// folder in its place is not even opened for long (nothing waits on it): nothing is opened
// with it, and a seal fails with error 75 naming it, since only the user can clear it away.
class SecretBox {
public:
    explicit SecretBox(QString keyFile = defaultKeyFile());

    // "<config>/glycora/mail.key" unless a test set another place.
    static QString defaultKeyFile();
    // Tests: keep the key here instead of the user's config folder; "" restores the default.
    static void setDefaultKeyFile(const QString& path);

    const QString& keyFile() const { return m_keyFile; }

    // Random nonce followed by the ciphertext. Creates (or replaces an unusable) key file.
    // Throws AppError when libsodium or the key file fails, 75 when the key is no file.
    QByteArray seal(const QByteArray& plain) const;
    // False when there is no usable key or the data do not authenticate with it.
    bool open(const QByteArray& sealed, QByteArray* plain) const;

    // Removes what the making of a key cut off by a crash left beside the key file, and what
    // cut-off writes of the files of ours named in besides left (writeBesideKey); for the start.
    // A key or file that another program is writing at that moment keeps its temporary file.
    // Returns how many files were removed.
    int removeLeftovers(const QStringList& besides = {}) const;
    // Writes a file of ours in the key's folder (path) through the one atomic writer, owner-only,
    // under the claim the key's making holds, so a start's clean-up never takes its temporary
    // file. Throws AppError.
    static void writeBesideKey(const QString& path, const QByteArray& bytes);

private:
    QString m_keyFile;
};
