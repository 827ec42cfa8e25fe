#pragma once

#include <QDate>
#include <QString>

class QTextDocument;

// The widget-free rules of the mail composer.
namespace MailComposer {

// "Glycora 2012 V4.0.0  (www.glycora.example)": the X-Mailer text of every composed mail.
QString Mailer_Text();

// The toolbar's priority word ("High", "Normal", "Low") as the mail's priority 1, 3 or 5;
// 0 (none given) while no priority button has been pressed.
int Prioritaet_Wert(const QString& prioritaet);

// The insert menu's dates, Numbers' short and long form: "07.03.2026" and
// "Samstag, den 07.03.2026".
QString Datum_kurz(const QDate& date);
QString Datum_lang(const QDate& date);

// The editor's text for the two body parts: plain text (list items as "- " lines, "\n" line
// breaks) and the formatted text as an HTML document.
struct Body {
    QString plain;
    QString html;
};
Body Mailtext(const QTextDocument& document);

} // namespace MailComposer
