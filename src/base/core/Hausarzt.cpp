/*
 * Supplies the layout by which LineFile loads and saves hausarzt.dat, and turns typed web and mail
 * addresses into links. The two link functions work on the text passed in and never touch the
 * file. webUrl reports a refusal as an empty QUrl, so callers test the result before opening it.
 */
#include "base/core/Hausarzt.h"

#include "base/core/Records.h"

#include <QRegularExpression>

namespace Hausarzt {

const LineFile::Layout& layout()
{
    // The position in this list is the line number in the file; inserting or swapping entries
    // makes existing files load into the wrong fields.
    static const LineFile::Layout l{QStringLiteral("hausarzt.dat"),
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

QUrl webUrl(const QString& address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QUrl();
    // "praxis.de:8080/x" has a port, not a scheme; any other "word:" in front is a scheme.
    static const QRegularExpression schemeRe(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(.*)$"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression portRe(QStringLiteral("^[0-9]+(/.*)?$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = schemeRe.match(text);
    const bool hasScheme = m.hasMatch() && !portRe.match(m.captured(1)).hasMatch();
    QUrl url(hasScheme ? text : QStringLiteral("http://") + text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

QUrl mailUrl(const QString& address)
{
    // "@" stays readable; everything else that could end the address or start a query is
    // percent-encoded.
    const QByteArray encoded = QUrl::toPercentEncoding(address.trimmed(), "@");
    return QUrl::fromEncoded("mailto:" + encoded, QUrl::StrictMode);
}

} // namespace Hausarzt
