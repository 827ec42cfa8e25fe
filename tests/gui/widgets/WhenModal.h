#pragma once

#include "TextFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// For tests of the real dialogs: runs look on the next modal window as soon as it is up, then
// closes it: a message box by the button whose text (without "&") is close, or its first
// button; another window by reject().
inline void whenModalShows(const std::function<void(QWidget*)>& look, const QString& close = QString())
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, look, close] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        look(modal);
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            for (QAbstractButton* b : box->buttons())
                if (close.isEmpty() || TextFit::shownText(b->text()) == close) {
                    b->click();
                    return;
                }
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    timer->start();
}
