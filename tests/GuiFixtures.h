#pragma once

#include "doubles/TestDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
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

// Deletes every window that has no parent; one that an earlier window took with it is passed over.
inline void deleteTopLevelWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parent())
            windows << w;
    qDeleteAll(windows);
}

// A control of a window by its objectName; a missing one is reported and gives null.
template <class T = QWidget>
T* child(const QObject& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("%s has no %s", qPrintable(window.objectName()), name);
    return found;
}

// The widget that has the keyboard focus.
inline QWidget* focused()
{
    return QApplication::focusWidget();
}

// Types text as key presses carrying the characters (a surrogate pair as one key).
inline void typeText(QWidget* w, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        i += n - 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &release);
    }
}
