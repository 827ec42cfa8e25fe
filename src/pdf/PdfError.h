#pragma once

#include <stdexcept>
#include <string>

// Failure of the PDF writer, carrying the classic run-time error number
// (5 invalid call, 6 overflow, 53 file not found, 57 device I/O error,
// 61 disk full, 75 path/file access error, 76 path not found, 481 invalid picture).
// The program's own error type is mapped from it by the caller; the writer stays standalone.
class PdfError : public std::runtime_error
{
public:
    PdfError(int number, const std::string& detail);

    int number() const noexcept { return m_number; }

    // The German standard text of an error number, e.g. "Überlauf" for 6.
    static std::string describe(int number);

private:
    int m_number;
};
