#pragma once

// The Windows-1252 code page, one character at a time: the one table behind the data files
// (TextFile) and the PDF text. 0x00-0x7F and 0xA0-0xFF are the same code points; 0x80-0x9F
// hold the typographic characters.
namespace Cp1252 {

namespace Detail {
// 0x80..0x9F; the five bytes the code page leaves undefined keep their C1 control character.
inline constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace Detail

// The character of a byte. Lossless: an undefined byte comes back as its C1 control character,
// which fromUnicode() turns into the same byte again.
inline constexpr char16_t toUnicode(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? Detail::kHigh[byte - 0x80] : char16_t(byte);
}

// The byte of a character, -1 when the code page has none.
inline constexpr int fromUnicode(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int i = 0; i < 32; ++i)
        if (Detail::kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

// The five bytes without a character of their own: 0x81, 0x8D, 0x8F, 0x90, 0x9D.
inline constexpr bool isUndefined(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 && Detail::kHigh[byte - 0x80] == byte;
}

} // namespace Cp1252
