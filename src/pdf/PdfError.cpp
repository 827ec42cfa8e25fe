/*
 * Composes the exception's text from its plain values: the system's wording for an errno,
 * otherwise the number, then the detail, so 53 with "a.txt" reads "error 53: a.txt".
 */
#include "pdf/PdfError.h"

#include <cstring>

namespace {

std::string message(int number, int err, const std::string& detail)
{
    std::string text = err != 0 ? std::string(std::strerror(err)) : "error " + std::to_string(number);
    if (!detail.empty())
        text += ": " + detail;
    return text;
}

} // namespace

PdfError::PdfError(int number, int err, const std::string& detail)
    : std::runtime_error(message(number, err, detail)), m_number(number), m_errno(err), m_detail(detail)
{
}

PdfError::PdfError(int number, const std::string& detail) : PdfError(number, 0, detail) {}

PdfError PdfError::fromErrno(int err, const std::string& detail)
{
    // An err of 0 would read "error 0".
    return PdfError(0, err, detail);
}
