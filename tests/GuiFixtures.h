#pragma once

#include "gui/widgets/Dialogs.h"

#include <QDialog>
#include <QLabel>
#include <QStringList>

// Records the error numbers that the error window shows, instead of running it.
struct ErrorWindowCapture {
    QStringList numbers;
    QStringList texts;

    explicit ErrorWindowCapture(TestDialogs& dialogs)
    {
        dialogs.onExec(QStringLiteral("Fehler"), [this](QDialog* d) {
            numbers << d->findChild<QLabel*>(QStringLiteral("Fehlernummer"))->text();
            texts << d->findChild<QLabel*>(QStringLiteral("Fehlertext"))->text();
            return 0;
        });
    }
};
