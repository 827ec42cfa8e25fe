#pragma once

#include "base/util/AppError.h"
#include "gui/widgets/DialogFrame.h"

#include <exception>
#include <utility>

class QLabel;
class QPushButton;

// The error window: number and description of a run-time failure, modal, closed only
// through "&Okay" or its close box.
class Fehler : public DialogFrame {
    Q_OBJECT
public:
    explicit Fehler(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Fehlernummer = nullptr;
    QLabel* Fehlertext = nullptr;
    QPushButton* Command1 = nullptr; // "&Okay"
    QPushButton* Command2 = nullptr; // "Fehlerbericht senden...", no action
};

// Shows the error window modal with the number and description; the mouse pointer goes back to
// the default first.
void Fehler_anzeigen(int number, const QString& description, QWidget* parent = nullptr);
void Fehler_anzeigen(const AppError& error, QWidget* parent = nullptr);

// Reports the error in a message box with the critical icon, titled "Fehler - Error".
void Fehlerbox_anzeigen(int number, const QString& description, QWidget* parent = nullptr);
void Fehlerbox_anzeigen(const AppError& error, QWidget* parent = nullptr);

// The seven lines of the message box, joined by "\n".
QString Fehlerbox_text(int number, const QString& description);

enum class ReportKind { Window, Box };

// Reports the exception in flight (call inside a catch block) or the given one: AppError as it
// is, a PDF writer error mapped by AppError::fromPdf, std::exception as error 5 with its text,
// anything else as error 5. Never throws.
void reportException(std::exception_ptr error, ReportKind kind, QWidget* parent = nullptr);

// Runs f and reports whatever it throws, so that no exception leaves a Qt slot.
// True when f ran to its end.
template <class F>
bool guarded(F&& f, ReportKind kind, QWidget* parent = nullptr)
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        reportException(std::current_exception(), kind, parent);
        return false;
    }
}
