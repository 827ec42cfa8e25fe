#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The layout of the 64-line settings file einstellungen.dat: what each line means, its words
// and how the file is written. The program reads it through Settings; only the settings
// window writes it, whole.
namespace Einstellungen {

enum Line {
    NameMorgens = 1,
    NameVormittags,
    NameMittags,
    NameNachmittags,
    NameAbends,
    DreiSpalten = 6,
    Hoechster = 7,
    Niedrigster = 8,
    FarbeHoch = 9,
    FarbeNiedrig = 10,
    FarbeNormal = 11,
    StyleTabs = 12,
    StyleMenue = 13,
    StyleLeiste = 14,
    Einheit = 15,
    UpdatePruefung = 16,
};

QString path();

// Colour number (&H00BBGGRR) of a colour word; exact comparison.
std::optional<quint32> Farbtabelle(const QString& word);
// Style values of the tab strip, menu bar and toolbar words; nullopt for any other text.
std::optional<int> tabStyle(const QString& word);
std::optional<int> menuStyle(const QString& word);
std::optional<int> toolbarStyle(const QString& word);

// Line n (17..64) of the file as written: placeholders and the comment footer.
QString fixedLine(int n, const QString& webAddress);
// The whole file from its first 16 lines (missing ones empty).
QStringList fileLines(const QStringList& first16, const QString& webAddress);
// Writes all 64 lines atomically, the maker's web address in the footer; throws AppError.
void speichern(const QString& path, const QStringList& first16);

} // namespace Einstellungen
