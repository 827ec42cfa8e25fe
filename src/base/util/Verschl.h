#pragma once

#include <QList>
#include <QString>

// The text whose characters are the Windows-1252 characters of the codes, in order.
// A code outside 0..255 is error 5 (invalid call).
QString Text_aus_Codes(const QList<int>& codes);
