#pragma once

#include "TestProgress.h"
#include "TextFit.h"

#include "gui/widgets/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// For tests of the real dialogs. While it lives the program asks through Qt's own dialogs (the
// test programs otherwise refuse every dialog no test scripted), and look runs on the next modal
// window as soon as it is up, which is then closed: a message box by the button whose text
// (without "&") is close, or its first button; another window by reject(). A window that has not
// come up within the tests' patience fails the test, and whatever dialog is open then is closed,
// so nothing is left waiting for a user.
class ModalWatch {
public:
    ModalWatch(const std::function<void(QWidget*)>& look, const QString& close)
        : m_before(&Dialogs::instance()), m_timer(std::make_unique<QTimer>())
    {
        Dialogs::install(nullptr);
        QTimer* timer = m_timer.get();
        timer->setInterval(10);
        m_waited.start();
        QObject::connect(timer, &QTimer::timeout, [this, timer, look, close] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) {
                if (m_waited.elapsed() > TestMain::patienceMs())
                    giveUp();
                return;
            }
            timer->stop();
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
    ~ModalWatch() { Dialogs::install(m_before); }
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

private:
    void giveUp()
    {
        m_timer->stop();
        QTest::qFail("no modal window came up", __FILE__, __LINE__);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                dialog->reject();
    }

    const TestMain::Awaiting m_awaiting{QStringLiteral("a modal window")};
    Dialogs* m_before;
    std::unique_ptr<QTimer> m_timer;
    QElapsedTimer m_waited;
};

[[nodiscard]] inline std::unique_ptr<ModalWatch> whenModalShows(const std::function<void(QWidget*)>& look,
                                                                const QString& close = QString())
{
    return std::make_unique<ModalWatch>(look, close);
}
