/*
 * Turns a list of byte values into text by collecting them and decoding once, so 65 and 228 give
 * "Aä".
 */
#include "base/util/Verschl.h"

#include "base/util/AppError.h"
#include "base/util/TextFile.h"

#include <QByteArray>

QString Text_aus_Codes(const QList<int>& codes)
{
    QByteArray bytes;
    bytes.reserve(codes.size());
    for (int code : codes) {
        // Checked before the cast to char, which would turn 256 into 0.
        if (code < 0 || code > 255)
            throw AppError(AppError::InvalidCall);
        bytes.append(char(code));
    }
    return TextFile::decode(bytes);
}
