#pragma once

#include <QDialog>

class QPlainTextEdit;

// "Protokoll": the SMTP dialogue of the sends since the window was last closed, newest first.
// It comes into being hidden with the first piece; closing it destroys it and its text.
class frmLog : public QDialog {
    Q_OBJECT
public:
    explicit frmLog(QWidget* parent = nullptr);

    // Puts the piece, unchanged, in front of everything already there.
    void einfuegen(const QString& piece);

    QPlainTextEdit* txtStatus = nullptr;
};
