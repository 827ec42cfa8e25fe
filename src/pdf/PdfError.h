#pragma once

#include <stdexcept>
#include <string>

// Failure of the PDF writer. It carries plain values only: the classic run-time error number
// where the writer knows it (5 invalid call, 6 overflow, 7 out of memory, 53 file not found,
// 75 path/file access error, 76 path not found, 481 invalid picture), or the errno of a failed
// system call, and a detail (a file name, the property concerned). The program maps it into its
// own error type, with the German text, where it calls the writer; the writer stays standalone.
class PdfError : public std::runtime_error {
public:
    PdfError(int number, const std::string& detail);

    // A failed system call; the classic number follows from err where the error is mapped.
    static PdfError fromErrno(int err, const std::string& detail);

    // The classic number; 0 for a failed system call, which has systemError() instead.
    int number() const noexcept { return m_number; }
    int systemError() const noexcept { return m_errno; }
    const std::string& detail() const noexcept { return m_detail; }

private:
    PdfError(int number, int err, const std::string& detail);

    int m_number;
    int m_errno;
    std::string m_detail;
};
