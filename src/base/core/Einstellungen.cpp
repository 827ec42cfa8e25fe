/*
 * Translates the words of the settings file into numbers and builds the file's 64 lines for
 * writing. The word tables are searched by one shared lookup, and an unknown word gives an empty
 * result whose handling is left to the caller. For writing, speichern() lets fileLines() put the
 * caller's 16 lines first and fill the rest from fixedLine(). The words are written as handed in,
 * without a check against the tables.
 */
#include "base/core/Einstellungen.h"

#include "base/core/Settings.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"

namespace Einstellungen {

QString path()
{
    return AppPaths::dataFile(QStringLiteral("einstellungen.dat"));
}

namespace {
struct Word {
    const char16_t* word;
    int value;
};

// N is deduced from the array, so a table can grow without a count to maintain. The comparison is
// case-sensitive: "Rot" does not find "rot".
template <std::size_t N>
std::optional<int> lookup(const Word (&table)[N], const QString& word)
{
    for (const Word& w : table)
        if (word == QStringView(w.word))
            return w.value;
    return std::nullopt;
}

// Red sits in the lowest byte: "rot" is 255 (0x0000FF), "blau" 16711680 (0xFF0000) and "gelb"
// 65535 (0x00FFFF), red plus green.
constexpr Word kColours[] = {{u"schwarz", 0},     {u"rot", 255},          {u"grün", 65280},    {u"gelb", 65535},
                             {u"blau", 16711680}, {u"magenta", 16711935}, {u"cyan", 16776960}, {u"weiß", 16777215}};
// The style tables must stay separate, because the same word can have different numbers:
// "System-Style" is 4 here and 99 for toolbars.
constexpr Word kTabs[] = {
    {u"Vista-Style", 2}, {u"XP-Style", 1}, {u"3D-Style", 0}, {u"Theme-Style", 3}, {u"System-Style", 4}};
constexpr Word kMenus[] = {{u"Office XP", 2}, {u"Office 2003", 3}, {u"Office 2007", 4}, {u"Visual Studio 2005", 5}};
constexpr Word kToolbars[] = {
    {u"3D-Style", 0}, {u"Flat-Style", 1}, {u"XP-Style", 2}, {u"Office-Style", 3}, {u"System-Style", 99}};
} // namespace

std::optional<quint32> Farbtabelle(const QString& word)
{
    if (const auto v = lookup(kColours, word))
        return quint32(*v);
    return std::nullopt;
}

std::optional<int> tabStyle(const QString& word)
{
    return lookup(kTabs, word);
}
std::optional<int> menuStyle(const QString& word)
{
    return lookup(kMenus, word);
}
std::optional<int> toolbarStyle(const QString& word)
{
    return lookup(kToolbars, word);
}

QString fixedLine(int n, const QString& webAddress)
{
    if (n >= 17 && n <= 60)
        return QStringLiteral("<Zeile %1>").arg(n);
    const QString rule(73, QLatin1Char('#'));
    switch (n) {
    case 61:
    case 64:
        return rule;
    case 62: {
        QString s = QLatin1Char('#') + QString(15, QLatin1Char(' ')) + QStringLiteral("Einstellungen von Glycora 2013");
        return s.leftJustified(72, QLatin1Char(' ')) + QLatin1Char('#');
    }
    case 63: {
        // 71 characters fit between the two # signs. An address of 30 leaves 41 blanks, 20 before
        // and 21 after it; one longer than 71 is cut.
        const int room = 71 - int(webAddress.size());
        if (room < 0)
            return QLatin1Char('#') + webAddress.left(71) + QLatin1Char('#');
        const int before = room / 2;
        return QLatin1Char('#') + QString(before, QLatin1Char(' ')) + webAddress
               + QString(room - before, QLatin1Char(' ')) + QLatin1Char('#');
    }
    default:
        return QString();
    }
}

QStringList fileLines(const QStringList& first16, const QString& webAddress)
{
    QStringList lines;
    lines.reserve(64);
    for (int n = 1; n <= 16; ++n)
        lines << first16.value(n - 1);
    for (int n = 17; n <= 64; ++n)
        lines << fixedLine(n, webAddress);
    return lines;
}

void speichern(const QString& filePath, const QStringList& first16)
{
    TextFile::writeLines(filePath, fileLines(first16, Settings::Hersteller_Webadresse()));
}

} // namespace Einstellungen
