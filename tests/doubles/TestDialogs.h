#pragma once

#include "gui/widgets/Dialogs.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <optional>

// Test double: records every call and answers from scripts.
class TestDialogs : public Dialogs {
public:
    struct Message {
        Icon icon;
        QString title;
        QString text;
        int buttons;
    };

    // Installs itself for as long as it lives; what was installed before comes back after.
    TestDialogs();
    ~TestDialogs() override;

    // Queued answers for the next message boxes; when the queue is empty the
    // answer is Ok if offered, else Yes, else the first offered button.
    void queueAnswer(int button) { m_answers.push_back(button); }
    void queueFileName(const QString& name) { m_fileNames.push_back(name); }
    void queueColor(std::optional<QColor> c) { m_colors.push_back(c); }
    void queueFont(std::optional<QFont> f) { m_fonts.push_back(f); }
    void setPrintAccepted(bool accepted) { m_printAccepted = accepted; }

    // A handler runs a modal window by objectName instead of a real event loop: it
    // may fill boxes and click buttons; its return value is the result when the
    // handler did not close the dialog itself. Without a handler exec() returns Rejected
    // after closing the window.
    using ExecHandler = std::function<int(QDialog*)>;
    void onExec(const QString& objectName, ExecHandler handler)
    {
        m_handlers.push_back({objectName, std::move(handler)});
    }

    QList<Message> messages;
    QStringList execs; // objectName of each window run modal
    int printDialogs = 0;

    int message(QWidget* parent, Icon icon, const QString& title, const QString& text, int buttons,
                int defaultButton) override;
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override;
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override;
    QString existingDirectory(QWidget*, const QString&, const QString&) override;
    std::optional<QColor> color(QWidget*, const QColor&, const QString&) override;
    std::optional<QFont> font(QWidget*, const QFont&, const QString&) override;
    bool printDialog(QWidget*, QPrinter*) override;
    int exec(QDialog* dialog) override;

private:
    QList<int> m_answers;
    QStringList m_fileNames;
    QList<std::optional<QColor>> m_colors;
    QList<std::optional<QFont>> m_fonts;
    bool m_printAccepted = true;
    QList<QPair<QString, ExecHandler>> m_handlers;
    Dialogs* m_before;
};

// What a test program asks through while no test installed dialogs of its own: a message box or
// modal window that no test scripted would wait for a user who is not there. Each one fails the
// running test at once, naming it, and is answered as a user who closed it would answer.
class UnscriptedDialogs : public Dialogs {
public:
    int message(QWidget* parent, Icon icon, const QString& title, const QString& text, int buttons,
                int defaultButton) override;
    QString openFileName(QWidget*, const QString& caption, const QString&, const QString&) override;
    QString saveFileName(QWidget*, const QString& caption, const QString&, const QString&) override;
    QString existingDirectory(QWidget*, const QString& caption, const QString&) override;
    std::optional<QColor> color(QWidget*, const QColor&, const QString& title) override;
    std::optional<QFont> font(QWidget*, const QFont&, const QString& title) override;
    bool printDialog(QWidget*, QPrinter*) override;
    int exec(QDialog* dialog) override;
};
