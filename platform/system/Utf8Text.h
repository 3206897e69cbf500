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
// '?'), but each ASCII code unit c written as the byte that
// `asciiByte(c, at)` gives, `at` pointing at c in the text; written at `out`,
// which has room for MaxBytesPerUnit bytes per code unit; returns the end.
// Inlined into its callers, as they write millions of short texts; c is
// passed because reading it again through `at` after a byte was written
// (which might alias the text, for all the compiler knows) costs a third.
template<class TAsciiByte>
Q_ALWAYS_INLINE char *WriteMapped(QStringView text, char *out, TAsciiByte asciiByte)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p != end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            *out++ = asciiByte(c, p - 1);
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

// UTF-8 of a text as QString::toUtf8 makes it, written at `out` as above.
Q_ALWAYS_INLINE char *Write(QStringView text, char *out)
{
    return WriteMapped(text, out, [](char16_t c, const char16_t *) { return static_cast<char>(c); });
}

} // namespace Utf8Text
