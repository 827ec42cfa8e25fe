#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

// The one-off conversion of the previous edition's record files: messungen.dat from 23 to 38
// fields a line, laborwerte.dat from 14 to 15. Each line keeps its fields and their order and
// gains the new fields empty at its end; its date is re-formatted dd.MM.yyyy. A line that already
// holds the current number of fields or more is left byte for byte as it is, so running the
// conversion over converted files changes nothing and no value is ever lost.
namespace Datenreorg {

enum class Teil { Messungen = 1, Laborwerte = 2 };

int alteFelder(Teil teil); // 23, 14
int neueFelder(Teil teil); // 38, 15
QString dateiname(Teil teil);
QString pfad(Teil teil); // in the data folder

// Calls f for each line of a record file's bytes, without its line end (CR LF or LF).
void zeilenDurchlaufen(QByteArrayView bytes, const std::function<void(QByteArrayView zeile)>& f);

// One line without its line end, in the current layout. changed (if given) says whether it differs.
QByteArray zeileUmwandeln(QByteArrayView zeile, Teil teil, bool* changed = nullptr);

// Called after each line: done of total. Returning false cancels the run.
using Schritt = std::function<bool(int erledigt, int gesamt)>;

struct Ergebnis {
    QByteArray bytes;    // the new file: every line followed by CR LF
    int zeilen = 0;      // lines of the file
    int umgewandelt = 0; // lines that were not in the current layout yet
};

// Converts a whole file's bytes (lines end in CR LF or LF). nullopt when cancelled.
std::optional<Ergebnis> umwandeln(QByteArrayView alt, Teil teil, const Schritt& schritt = {});

// Replaces the file atomically with the bytes; schritt runs once a line while they go out and
// may cancel up to the last moment: false then, and the file stays byte for byte as it was.
// Throws AppError when the write fails (the file stays as it was).
bool schreiben(const QString& path, const QByteArray& bytes, const Schritt& schritt = {});

// Reads, converts and writes one file. False when cancelled (nothing written). Throws AppError.
bool Datei_umwandeln(const QString& path, Teil teil, const Schritt& umwandelnSchritt = {},
                     const Schritt& schreibSchritt = {});

} // namespace Datenreorg
