/*
 * Describes the doctor's file as a fixed list of keys and labels, reads the name from it, and
 * turns the stored web and e-mail texts into links. The layout is the one source for the file's
 * name and line order; arztName relies on that order by line number. Both link functions work on
 * the text alone and touch no file.
 */
#include "base/entry/Hausarzt.h"

#include "base/util/TextFile.h"

namespace Hausarzt {

const LineFile::Layout& layout()
{
    // The position in this list is the line number in the file, so inserting or moving an entry
    // shifts the lines that arztName, WebLine and MailLine count on.
    static const LineFile::Layout l{
        QStringLiteral("hausarzt.dat"),
        {
            {QStringLiteral("docAnrede"), QStringLiteral("Anrede:")},
            {QStringLiteral("docVorname"), QStringLiteral("Vorname:")},
            {QStringLiteral("docNachname"), QStringLiteral("Nachname:")},
            {QStringLiteral("docSchwerpunkt"), QStringLiteral("Facharzt/ Fachärztin für:")},
            {QStringLiteral("docStrasse"), QStringLiteral("Straße:")},
            {QStringLiteral("docPLZ"), QStringLiteral("PLZ:")},
            {QStringLiteral("docOrt"), QStringLiteral("Ort:")},
            {QStringLiteral("docTelefon"), QStringLiteral("Telefon:")},
            {QStringLiteral("docFax"), QStringLiteral("Fax:")},
            {QStringLiteral("docMobil"), QStringLiteral("Mobil:")},
            {QStringLiteral("docInternet"), QStringLiteral("Internet:")},
            {QStringLiteral("docEmail"), QStringLiteral("eMail:")},
        },
        false};
    return l;
}

QString path()
{
    return layout().path();
}

QString arztName(const QString& file)
{
    return Zeile_lesen(file, 1) + QLatin1Char(' ') + Zeile_lesen(file, 2) + QLatin1Char(' ') + Zeile_lesen(file, 3);
}

QUrl webUrl(const QString& address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QUrl();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    // "praxis.de:8080/x" has a port, not a scheme; a scheme comes before any slash and is
    // followed by "//".
    const bool hasScheme = colon > 0 && (slash < 0 || colon < slash) && text.mid(colon, 3) == QLatin1String("://");
    QUrl url(hasScheme ? text : QStringLiteral("http://") + text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

QUrl mailUrl(const QString& address)
{
    // "@" stays readable; everything else that could end the address or start a query is
    // percent-encoded.
    const QByteArray encoded = QUrl::toPercentEncoding(address.trimmed(), "@");
    // The text is already encoded, so it is parsed as such: a "?" in the address stays "%3F" and
    // does not begin a query.
    return QUrl::fromEncoded("mailto:" + encoded, QUrl::StrictMode);
}

} // namespace Hausarzt
