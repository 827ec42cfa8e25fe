/*
 * Shows a log's text in a read-only window and keeps it up to date while open. The constructor
 * copies the text the log already holds and then connects to its signal, so einfuegen() puts later
 * pieces above it.
 */
#include "gui/mail/frmLog.h"

#include "base/mail/SmtpLog.h"
#include "gui/widgets/Twips.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

frmLog::frmLog(const SmtpLog& log, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(QStringLiteral("Protokoll"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twips(120), twips(120), twips(120), twips(120));
    txtStatus = new QPlainTextEdit(this);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    txtStatus->setReadOnly(true);
    txtStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtStatus->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(8.25);
    txtStatus->setFont(mono);
    layout->addWidget(txtStatus);
    setFixedSize(twips(8790), twips(5775));
    txtStatus->setPlainText(log.text());
    connect(&log, &SmtpLog::prepended, this, &frmLog::einfuegen);
}

void frmLog::einfuegen(const QString& piece)
{
    // Uses a cursor of its own, so the user's caret is not sent to the top. Read-only stops
    // typing, not edits through the document.
    QTextCursor cursor(txtStatus->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(piece);
}
