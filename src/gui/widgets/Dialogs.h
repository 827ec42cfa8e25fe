#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;
class QDialog;
class QPrinter;

// The one way the program asks the user something in a standard dialog or runs a
// window modal. Production shows the real Qt dialogs, under the normal pointer, a message
// box or modal window centred over its owner (on the screen while the owner is not shown);
// tests install TestDialogs, which records every call and returns scripted answers, so
// every window runs headless.
class Dialogs {
public:
    enum Icon { NoIcon, Information, Question, Warning, Critical };
    enum Button {
        NoButton = 0,
        Ok = 0x1,
        Cancel = 0x2,
        Yes = 0x4,
        No = 0x8,
        Retry = 0x10,
        Abort = 0x20,
        Ignore = 0x40
    };

    virtual ~Dialogs() = default;

    // A message box; returns the button pressed (Cancel/No when closed by Esc).
    virtual int message(QWidget* parent, Icon icon, const QString& title, const QString& text, int buttons = Ok,
                        int defaultButton = NoButton) = 0;
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) = 0;
    virtual std::optional<QColor> color(QWidget* parent, const QColor& initial, const QString& title) = 0;
    virtual std::optional<QFont> font(QWidget* parent, const QFont& initial, const QString& title) = 0;
    // The printer choice; false when the user cancelled it.
    virtual bool printDialog(QWidget* parent, QPrinter* printer) = 0;
    // Runs a window modal and returns its result code (QDialog::Accepted/Rejected or done(n)).
    virtual int exec(QDialog* dialog) = 0;

    static Dialogs& instance();
    // Installs another implementation (tests); nullptr restores the Qt one. Not owned.
    static void install(Dialogs* dialogs);
};

// Sets the application's override pointers (the hourglass of a long run) aside while it
// lives, so a question or window asks under the normal pointer and its fields keep their own;
// the pointers come back when it ends. The production Dialogs hold one around every dialog.
class NormalPointer {
public:
    NormalPointer();
    ~NormalPointer();
    NormalPointer(const NormalPointer&) = delete;
    NormalPointer& operator=(const NormalPointer&) = delete;

private:
    QList<QCursor> m_setAside; // innermost first
};
