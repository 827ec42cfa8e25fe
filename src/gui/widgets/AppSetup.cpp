/*
 * Prepares the process before its first window: German texts for Qt's own dialogs, the application
 * font and the claim on the data folder. The order inside openDataFolder matters: paths are
 * resolved, the lock is taken, a folder in use or write-protected ends the function early, and
 * only then do the writing steps run. Its result says whether the program may go on; a failed
 * prepareStart or a failed sealing is shown to the user and leaves it true.
 */
#include "gui/widgets/AppSetup.h"

#include "base/util/AppError.h"
#include "base/util/AppPaths.h"
#include "base/util/DataFolderLock.h"
#include "base/mail/MailAccount.h"
#include "base/mail/SecretBox.h"
#include "base/maintenance/Sicherungsmail.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
const char* const kTranslatorName = "glycoraQtGerman";
} // namespace

bool installGermanTranslation(QApplication& app)
{
    // The object name marks the translator as installed, so a second call finds it among the
    // application's direct children and adds no other.
    if (app.findChild<QTranslator*>(QLatin1String(kTranslatorName), Qt::FindDirectChildrenOnly))
        return true;
    auto* translator = new QTranslator(&app);
    translator->setObjectName(QLatin1String(kTranslatorName));
    // QTranslator tries the full locale name first and then shorter ones, so a file for plain
    // German serves too.
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // It is already a named child of app here; left in place, it would make the next call
        // report success without any German texts.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QFont programFont(double points, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    // Where Liberation Sans is missing, Arial has the same metrics.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    // Applies when neither family is installed: Qt then picks some sans serif font.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void applyProgramFont(QApplication&)
{
    QApplication::setFont(programFont());
}

bool openDataFolder(DataFolderLock& lock, const std::function<void(const QString& folder)>& settle)
{
    AppPaths::resolve();
    const QString folder = QDir::toNativeSeparators(AppPaths::dataFolder());
    // Only InUse stops the start; any other result of acquire goes on.
    if (lock.acquire(AppPaths::dataFolder(), !AppPaths::readOnly()) == DataFolderLock::InUse) {
        Dialogs::instance().message(
            nullptr, Dialogs::Warning, QStringLiteral("Glycora ist bereits geöffnet"),
            QStringLiteral("Glycora ist bereits mit den Daten im Ordner\n%1\ngeöffnet.\n\n"
                           "Ein zweites Programm auf denselben Daten würde die Änderungen des anderen "
                           "überschreiben. Bitte arbeiten Sie im bereits geöffneten Programm weiter.")
                .arg(folder));
        return false;
    }
    // Returns before settle, prepareStart and the sealing, since each of them may write. The
    // result is still true, because showing the data is possible.
    if (AppPaths::readOnly()) {
        Dialogs::instance().message(
            nullptr, Dialogs::Warning, QStringLiteral("Daten schreibgeschützt"),
            QStringLiteral("Der Datenordner\n%1\nist schreibgeschützt.\n\n"
                           "Ihre Daten werden angezeigt, Änderungen können dort aber nicht gespeichert "
                           "werden.")
                .arg(folder));
        return true;
    }
    // An empty std::function throws when called, hence the test; the default argument is empty.
    if (settle)
        settle(AppPaths::dataFolder());
    QString error;
    if (!AppPaths::prepareStart(&error))
        Fehlerbox_anzeigen(AppError::PathFileAccess, error);
    // Outside the data folder too: what a making of the password key cut off left goes. A
    // password an older edition kept in clear is sealed now, not only once the mail settings
    // are opened; should that fail, it is said once and the start goes on.
    SecretBox().removeLeftovers({Sicherungsmail::kontoPfad()});
    try {
        // An AppError from the sealing stops here, so it can't end the start.
        sealPasswordInClear(MailAccount::defaultPath());
    } catch (const AppError& e) {
        Fehlerbox_anzeigen(e);
    }
    return true;
}
