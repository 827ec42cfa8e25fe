/*
 * Holds the lines of the settings file in memory and answers each getter from them by 1-based line
 * number. Before load() has run, and after a failed read, line() yields empty texts. A failed read
 * is stored rather than thrown, and threeColumns() is the getter that throws it later.
 */
#include "base/core/Settings.h"

#include "base/core/Einstellungen.h"
#include "base/util/Numbers.h"
#include "base/util/TextFile.h"

#include <exception>

Settings::Settings(QObject* parent) : QObject(parent) {}

QString Settings::path()
{
    return Einstellungen::path();
}

QString Settings::Hersteller_Webadresse()
{
    return QStringLiteral("www.glycora.example");
}

QString Settings::Hersteller_Supportadresse()
{
    return QStringLiteral("support@glycora.example");
}

void Settings::load()
{
    // Cleared first, so a failed read leaves no lines of an earlier read behind.
    m_lines.clear();
    m_readError.reset();
    try {
        m_lines = TextFile::splitLines(TextFile::readText(path()));
    } catch (const AppError& e) {
        m_readError = e;
    } catch (const std::exception& e) {
        m_readError = AppError(AppError::InvalidCall, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        m_readError = AppError(AppError::InvalidCall);
    }
    // Sent after a failure too, since the settings may just have turned empty.
    emit changed();
}

QString Settings::line(int n) const
{
    // QStringList::value() returns an empty string for an index outside the list, so a short file
    // needs no check: with 10 lines, line(16) asks for index 15 and gives "".
    return m_lines.value(n - 1);
}

QStringList Settings::firstLines() const
{
    QStringList lines;
    for (int n = 1; n <= Einstellungen::UpdatePruefung; ++n)
        lines << line(n);
    return lines;
}

QStringList Settings::timeNames() const
{
    QStringList names;
    for (int n = Einstellungen::NameMorgens; n <= Einstellungen::NameAbends; ++n)
        names << line(n);
    return names;
}

GlucoseRules::Limits Settings::limits() const
{
    return {Numbers::parse(line(Einstellungen::Hoechster)), Numbers::parse(line(Einstellungen::Niedrigster))};
}

GlucoseRules::Grenzwertfarben Settings::grenzwertfarben() const
{
    return GlucoseRules::Grenzwertfarben::fromWords(line(Einstellungen::FarbeHoch), line(Einstellungen::FarbeNiedrig),
                                                    line(Einstellungen::FarbeNormal));
}

bool Settings::threeColumns() const
{
    // Tested before the line is looked at, so the caller gets the error of the read itself and not
    // one about an empty line.
    if (m_readError)
        throw *m_readError;
    return GlucoseRules::dreiSpalten(line(Einstellungen::DreiSpalten));
}

QString Settings::unit() const
{
    return line(Einstellungen::Einheit);
}

std::optional<int> Settings::tabStyle() const
{
    return Einstellungen::tabStyle(line(Einstellungen::StyleTabs));
}

std::optional<int> Settings::menuStyle() const
{
    return Einstellungen::menuStyle(line(Einstellungen::StyleMenue));
}

std::optional<int> Settings::toolbarStyle() const
{
    return Einstellungen::toolbarStyle(line(Einstellungen::StyleLeiste));
}

bool Settings::checksForUpdates() const
{
    // The blanks count: "1" or " 1" is taken as off.
    return line(Einstellungen::UpdatePruefung) == QLatin1String(" 1 ");
}

bool Settings::olderLayout() const
{
    return line(Einstellungen::UpdatePruefung) == QLatin1String("<Zeile 16>");
}
