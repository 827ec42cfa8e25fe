#pragma once

#include <QString>
#include <exception>
#include <string>

// A run-time failure with its classic error number and a German description,
// as the error window and the error message box show them.
class AppError : public std::exception {
public:
    AppError(int number, QString description);
    explicit AppError(int number); // description from the table of classic errors

    int number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

    // German description of a classic error number ("" for an unknown one).
    static QString describe(int number);

    // The one mapping from a system error (errno) to the classic numbers: ENOENT 53,
    // ENOTDIR 76, EACCES/EPERM/EROFS 70 (no right to write there, as on a write-protected
    // medium), ENOSPC/EDQUOT/EFBIG 61, EIO 57, ...; fallback for the rest. Every module maps
    // errno through here, so the same failure has the same number wherever it happens.
    static int numberForErrno(int err, int fallback = PathFileAccess);
    // The error for a failed system call; detail (a file name, say) follows the description.
    static AppError fromErrno(int err, const QString& detail = QString(), int fallback = PathFileAccess);
    // The error about a file: the description (the classic one unless given) followed by the
    // file's name, so that every message about a file says which one.
    static AppError forFile(int number, const QString& path, const QString& description = QString());
    // The error for a failure of the PDF writer, which reports plain values: its classic number,
    // or the errno of a failed system call (then number is 0), and a detail text in UTF-8.
    static AppError fromPdf(int number, const std::string& detail, int systemError = 0);

    // Common error numbers.
    enum : int {
        InvalidCall = 5,
        Overflow = 6,
        OutOfRange = 9,
        DivisionByZero = 11,
        TypeMismatch = 13,
        FileNotFound = 53,
        FileAlreadyOpen = 55,
        DeviceIO = 57,
        FileExists = 58,
        DiskFull = 61,
        InputPastEnd = 62,
        PermissionDenied = 70,
        PathFileAccess = 75,
        PathNotFound = 76,
        InvalidPicture = 481,
    };

private:
    int m_number;
    QString m_description;
    std::string m_what;
};
