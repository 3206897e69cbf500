#pragma once

#include <QChar>
#include <QStringView>

// Texts written out as UTF-8 in place, for writers that fill a buffer of
// their own (the "ane" lines, the workbook's cells) without making a
// QByteArray for each text.
namespace Utf8Text {

// Bytes one UTF-16 code unit can take.
constexpr int MaxBytesPerUnit = 3;

// UTF-8 of a text as QString::toUtf8 makes it (an unpaired surrogate gives
// '?'), written at `out`, which has room for MaxBytesPerUnit bytes per code
// unit; returns the end.
inline char *Write(QStringView text, char *out)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p != end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && p != end && QChar::isLowSurrogate(*p)) {
            const char32_t u = QChar::surrogateToUcs4(c, *p++);
            *out++ = static_cast<char>(0xF0 | (u >> 18));
            *out++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            *out++ = '?';
        }
    }
    return out;
}

} // namespace Utf8Text
