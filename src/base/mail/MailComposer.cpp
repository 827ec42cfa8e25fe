/*
 * Turns what the composer holds into the values a mail needs: fixed lookups for priority, dates
 * and mailer text, and one walk over the editor's document for the body.
 */
#include "base/mail/MailComposer.h"

#include "base/core/Settings.h"
#include "base/mail/OnlineUpdate.h"
#include "base/util/Numbers.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace MailComposer {

QString Mailer_Text()
{
    return QStringLiteral("Glycora 2012 V") + Version::own().text() + QStringLiteral("  (")
           + Settings::Hersteller_Webadresse() + QLatin1Char(')');
}

int Prioritaet_Wert(const QString& prioritaet)
{
    if (prioritaet == QLatin1String("High"))
        return 1;
    if (prioritaet == QLatin1String("Normal"))
        return 3;
    if (prioritaet == QLatin1String("Low"))
        return 5;
    return 0;
}

QString Datum_kurz(const QDate& date)
{
    return Numbers::formatDate(date);
}

QString Datum_lang(const QDate& date)
{
    return Numbers::formatLongDate(date);
}

Body Mailtext(const QTextDocument& document)
{
    Body body;
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text = block.text();
        text.replace(QChar::Nbsp, QLatin1Char(' '));
        // A soft break stays inside its block, so one block can give several plain lines.
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        // Added after the replacements, so only the block's first line gets the dash: a list item
        // "a", soft break, "b" becomes "- a", then "b".
        if (block.textList())
            text.prepend(QStringLiteral("- "));
        lines << text;
    }
    body.plain = lines.join(QLatin1Char('\n'));
    body.html = document.toHtml();
    return body;
}

} // namespace MailComposer
