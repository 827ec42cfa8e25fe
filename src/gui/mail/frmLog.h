#pragma once

#include <QDialog>

class QPlainTextEdit;
class SmtpLog;

// "Protokoll": shows the SMTP dialogue the mail controller keeps (the sends since this window
// was last closed, newest first), and the pieces that arrive while it is open.
class frmLog : public QDialog {
    Q_OBJECT
public:
    explicit frmLog(const SmtpLog& log, QWidget* parent = nullptr);

    QPlainTextEdit* txtStatus = nullptr;

private:
    // Puts the piece, unchanged, in front of everything already there.
    void einfuegen(const QString& piece);
};
