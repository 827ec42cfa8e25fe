#include "gui/core/frmSplash.h"
#include "gui/widgets/Fehler.h"
#include "gui/core/Form1.h"
#include "gui/maintenance/datensicherung1.h"
#include "base/maintenance/SmtpBackupMailSender.h"
#include "base/util/DataFolderLock.h"
#include "gui/widgets/AppSetup.h"
#include "gui/widgets/Dialogs.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glycora"));
    QApplication::setOrganizationName(QStringLiteral("Glycora"));
    QApplication::setApplicationVersion(QStringLiteral(GLYCORA_VERSION));
    installGermanTranslation(app);
    applyProgramFont(app);
    SmtpBackupMailSender backupMailSender; // the backup window's mails, for the whole run

    DataFolderLock dataFolderLock; // held for the whole run
    // A restore cut off by a crash is finished or undone before anything reads the data.
    if (!openDataFolder(dataFolderLock, [](const QString& folder) { Ruecksicherung_beim_Start(folder); }))
        return 1;

    frmSplash splash;
    Form1* main = splash.laden();
    if (!main)
        return 1;
    return app.exec();
}
