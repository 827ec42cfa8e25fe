#pragma once

#include <QString>

// Opens a document or folder with the desktop's program for it, through the Shell seam; it is
// never run, whatever its mode bits (see Shell::openPath). Only the verb "open" (or none) is
// known; showMode is left to the desktop. True when the desktop took it.
bool Shell_ausfuehren(const QString& file, int showMode, const QString& verb);

// Result codes of Web_aufrufen, in the manner of the classic shell: above 32 is success.
namespace WebResult {
enum : int {
    Opened = 42, // handed to the default browser or mail program
    Failed = 0,  // an allowed target, but the desktop could not open it
    Refused = 2, // no http, https or mailto target (file://, javascript:, empty, ...)
};
} // namespace WebResult

// Opens a web address or a mailto link with the desktop's default program. Only http, https and
// mailto targets are opened; a bare "www." address is taken as http. Returns one of the codes
// above; nothing is reported to the user.
int Web_aufrufen(const QString& target);
