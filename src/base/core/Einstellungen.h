#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The 64-line settings file einstellungen.dat: every reader takes the one line it needs,
// when it needs it; only the settings dialog writes the file, whole.
namespace Einstellungen {

enum Line {
    NameMorgens = 1, NameVormittags, NameMittags, NameNachmittags, NameAbends,
    DreiSpalten = 6,
    Hoechster = 7, Niedrigster = 8,
    FarbeHoch = 9, FarbeNiedrig = 10, FarbeNormal = 11,
    StyleTabs = 12, StyleMenue = 13, StyleLeiste = 14,
    Einheit = 15, UpdatePruefung = 16,
};

// The maker's web address, shown in the file's comment footer.
QString Hersteller_Webadresse();
// The maker's support address: "An den Hersteller", the about window, the backup mail.
QString Hersteller_Supportadresse();

QString path();
QString line(int n); // Zeile_lesen on the settings file
// Line n (1 = first; "" when the file is shorter) for a reader that cannot do without the file:
// a missing or unreadable settings file throws its error, naming the file (53 when missing),
// rather than giving an empty line that then fails as no number.
QString requiredLine(int n);
// Lines 1 to 5: the names of the five measuring times.
QStringList zeitNamen();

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
// Writes all 64 lines atomically; throws AppError.
void speichern(const QString& path, const QStringList& first16);

} // namespace Einstellungen
