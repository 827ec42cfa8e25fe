#include "core/frmSplash.h"
#include "core/Fehler.h"
#include "core/Form1.h"
#include "core/util/AppPaths.h"
#include "core/util/Dialogs.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glycora"));
    QApplication::setOrganizationName(QStringLiteral("Glycora"));
    QApplication::setApplicationVersion(QStringLiteral(GLYCORA_VERSION));

    AppPaths::resolve();
    QString error;
    if (!AppPaths::installDefaults(&error))
        Fehlerbox_anzeigen(AppError::PathFileAccess, error);

    frmSplash splash;
    Form1* main = splash.laden();
    if (!main)
        return 1;
    return app.exec();
}
