#include "pdf/PdfError.h"

PdfError::PdfError(int number, const std::string& detail)
    : std::runtime_error(detail.empty() ? describe(number) : describe(number) + ": " + detail)
    , m_number(number)
{
}

std::string PdfError::describe(int number)
{
    switch (number) {
    case 5: return "Unzulässiger Prozeduraufruf oder ungültiges Argument";
    case 6: return "Überlauf";
    case 7: return "Nicht genügend Speicher";
    case 9: return "Index außerhalb des gültigen Bereichs";
    case 53: return "Datei nicht gefunden";
    case 57: return "Fehler beim Ein-/Ausgabegerät";
    case 61: return "Datenträger voll";
    case 75: return "Fehler beim Zugriff auf Pfad/Datei";
    case 76: return "Pfad nicht gefunden";
    case 481: return "Ungültiges Bild";
    default: return "Anwendungs- oder objektdefinierter Fehler";
    }
}
