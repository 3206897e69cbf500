/*
 * Turns the bytes of an INI file into lines that each remember where their bytes lie, and turns
 * such lines back into bytes. Parse picks the encoding from a signature or by checking the whole
 * file for valid UTF-8. SplitLines then cuts the code units at line ends and decodes each line
 * with a callback for that encoding. Serialize copies the recorded bytes of every line whose from
 * is not -1, encodes only the other lines, and encodes every line end with Encode. Invalid UTF-8
 * bytes travel through QString as lone low surrogates, which Clean later turns into U+FFFD.
 */
#include "IniText.h"

#include "LegacyCodePage.h"

#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>

namespace {

// An invalid byte b travels as the code unit kEscapeBase + b; only bytes 0x80..0xFF are ever
// escaped, because bytes below 0x80 always decode as themselves.
constexpr char16_t kEscapeBase = 0xDC00;
constexpr char16_t kByteOrderMark = 0xFEFF;

bool InRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// Length of the well-formed UTF-8 sequence at data[0], 0 when there is none.
qsizetype SequenceLength(const unsigned char *data, qsizetype available)
{
    const unsigned char lead = data[0];
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads 0xC0, 0xC1 and those above 0xF4 reach the final else and give 0, since they could only
    // start overlong forms or code points beyond U+10FFFF.
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        // Narrowing the second byte's range rejects overlong three-byte forms after 0xE0 and the
        // surrogates U+D800..U+DFFF after 0xED.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        // After 0xF0 the narrower range excludes overlong forms; after 0xF4 it excludes code
        // points above U+10FFFF.
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the buffer counts as invalid, so its bytes are escaped one
    // by one.
    if (available < length || !InRange(data[1], low, high))
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (!InRange(data[i], 0x80, 0xBF))
            return 0;
    }
    return length;
}

bool IsEscapedByte(const QString &text, qsizetype i)
{
    // A low surrogate that completes a pair after a high surrogate is part of a real character,
    // not an escaped byte.
    const char16_t c = text.at(i).unicode();
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF &&
           (i == 0 || !text.at(i - 1).isHighSurrogate());
}

// The line ends as shared constants, so that a line costs no allocation for
// its end.
QString LineEnd(bool carriageReturn, bool lineFeed)
{
    if (carriageReturn && lineFeed)
        return QStringLiteral("\r\n");
    return carriageReturn ? QStringLiteral("\r") : QStringLiteral("\n");
}

// Splits `count` code units at CR LF, LF or a lone CR and appends a line for
// each, decoded by `decode(from, to)`; `unitAt(i)` is code unit i, and code
// unit i starts at byte offset + i * unitSize of the file.
template<typename UnitAt, typename Decode>
void SplitLines(IniText::Text &result, qsizetype count, qsizetype offset, qsizetype unitSize, UnitAt unitAt,
                Decode decode)
{
    bool sawEnd = false;
    qsizetype start = 0;
    // from and size cover the line without its end, so Serialize can copy those bytes and append
    // the end separately.
    auto add = [&](qsizetype to, QString end) {
        result.lines.append(
                {decode(start, to), std::move(end), offset + start * unitSize, (to - start) * unitSize});
    };
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t c = unitAt(i);
        if (c != u'\n' && c != u'\r')
            continue;
        // CR followed by LF is one end, and the index then skips the LF so that it does not end an
        // extra empty line.
        const bool crLf = c == u'\r' && i + 1 < count && unitAt(i + 1) == u'\n';
        const QString end = LineEnd(c == u'\r', crLf || c == u'\n');
        add(i, end);
        // A file without any line end keeps the default "\n" of Text.
        if (!sawEnd) {
            // Lines added later follow the file's own habit.
            result.newLineEnd = end;
            sawEnd = true;
        }
        i += crLf ? 1 : 0;
        start = i + 1;
    }
    // For "a=1\r\nb" this gives "a=1" (from 0, size 3, end "\r\n") and "b" (from 5, size 1, end
    // ""); a file that ends with a line end gets no empty last line.
    if (start < count)
        add(count, QString());
}

// Code unit i of a byte-wise encoding.
auto ByteAt(const char *data)
{
    return [data](qsizetype i) {
        return static_cast<char16_t>(static_cast<unsigned char>(data[i]));
    };
}

void ParseUtf8(IniText::Text &result, qsizetype offset)
{
    // offset skips the signature, and the spans recorded by SplitLines still count from the start
    // of source.
    const char *data = result.source.constData() + offset;
    SplitLines(result, result.source.size() - offset, offset, 1, ByteAt(data),
               [data](qsizetype from, qsizetype to) {
                   return IniText::DecodeUtf8Escaped(data + from, to - from);
               });
}

// One invalid byte anywhere sends the whole file to the legacy code page; an empty file counts as
// valid and stays Utf8.
bool IsValidUtf8(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const qsizetype length = SequenceLength(data + i, size - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

bool IsAscii(const char *data, qsizetype size)
{
    return std::all_of(data, data + size, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The three legacy code pages keep ASCII as it is, line ends included, and
// never use a CR or LF byte inside a character.
void ParseLegacy(IniText::Text &result)
{
    const QByteArray &source = result.source;
    const char *data = source.constData();
    SplitLines(result, source.size(), 0, 1, ByteAt(data), [&](qsizetype from, qsizetype to) {
        // A pure ASCII line is read byte for byte, without opening an iconv converter.
        if (IsAscii(data + from, to - from))
            return QString::fromLatin1(data + from, to - from);
        return LegacyCodePage::Decode(source.mid(from, to - from), result.codePage);
    });
}

void ParseUtf16(IniText::Text &result, bool bigEndian)
{
    const char *data = result.source.constData() + 2;
    // The two signature bytes are skipped; an odd last byte completes no code unit and goes to
    // tail, which Serialize writes after every line.
    const qsizetype count = (result.source.size() - 2) / 2;
    if ((result.source.size() - 2) % 2 != 0)
        result.tail = result.source.right(1);
    auto unitAt = [data, bigEndian](qsizetype i) {
        return bigEndian ? qFromBigEndian<char16_t>(data + 2 * i) : qFromLittleEndian<char16_t>(data + 2 * i);
    };
    // Code unit i starts at byte 2 + 2 * i; lone surrogates in the data are copied as they stand.
    SplitLines(result, count, 2, 2, unitAt, [&](qsizetype from, qsizetype to) {
        QString line(to - from, Qt::Uninitialized);
        for (qsizetype i = from; i < to; ++i)
            line[i - from] = QChar(unitAt(i));
        return line;
    });
}

QByteArray Encode(const QString &text, const IniText::Text &file)
{
    switch (file.encoding) {
    case IniText::Encoding::Legacy: {
        // ASCII text encodes as Latin-1 without a converter, matching the ASCII shortcut of
        // ParseLegacy.
        const bool ascii =
                std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
        return ascii ? text.toLatin1() : LegacyCodePage::Encode(text, file.codePage);
    }
    case IniText::Encoding::Utf8:
    case IniText::Encoding::Utf8Bom:
        // Escaped units become their original bytes again; the UTF-8 signature comes from
        // Signature, not from here.
        return IniText::EncodeUtf8Escaped(text);
    case IniText::Encoding::Utf16LE:
        return QStringEncoder(QStringConverter::Utf16LE)(text);
    case IniText::Encoding::Utf16BE:
        return QStringEncoder(QStringConverter::Utf16BE)(text);
    }
    return IniText::EncodeUtf8Escaped(text);
}

// The bytes that Parse skips and Serialize writes first; Utf8 and Legacy files have none.
QByteArray Signature(IniText::Encoding encoding)
{
    switch (encoding) {
    case IniText::Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF");
    case IniText::Encoding::Utf16LE:
        return QByteArray("\xFF\xFE");
    case IniText::Encoding::Utf16BE:
        return QByteArray("\xFE\xFF");
    case IniText::Encoding::Utf8:
    case IniText::Encoding::Legacy:
        break;
    }
    return QByteArray();
}

} // namespace

namespace IniText {

QString DecodeUtf8Escaped(const char *data, qsizetype size)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    // Never more code units than bytes: a four-byte sequence makes two.
    QString result(size, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    qsizetype i = 0;
    while (i < size) {
        if (bytes[i] < 0x80) {
            *out++ = bytes[i++];
            continue;
        }
        const qsizetype length = SequenceLength(bytes + i, size - i);
        if (length == 0) {
            *out++ = static_cast<char16_t>(kEscapeBase + bytes[i]);
            ++i;
            continue;
        }
        // The lead byte keeps 5, 4 or 3 bits, each further byte 6.
        char32_t code = bytes[i] & (0xFF >> (length + 1));
        // For E2 82 AC the length is 3: the lead keeps 0x02, then the low six bits 0x02 and 0x2C
        // are added, giving U+20AC.
        for (qsizetype k = 1; k < length; ++k)
            code = (code << 6) | (bytes[i + k] & 0x3F);
        // Code points above U+FFFF come only from four-byte sequences and take the two code units
        // that the buffer size allowed for.
        if (QChar::requiresSurrogates(code)) {
            *out++ = QChar::highSurrogate(code);
            *out++ = QChar::lowSurrogate(code);
        } else {
            *out++ = static_cast<char16_t>(code);
        }
        i += length;
    }
    // Shrinks the buffer to the code units actually written.
    result.truncate(out - reinterpret_cast<const char16_t *>(result.constData()));
    return result;
}

QByteArray EncodeUtf8Escaped(const QString &text)
{
    QByteArray result;
    qsizetype runStart = 0;
    // Ordinary runs are converted by toUtf8 in one piece, and each escaped unit ends a run and
    // adds its single byte.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsEscapedByte(text, i))
            continue;
        result += QStringView(text).sliced(runStart, i - runStart).toUtf8();
        result += static_cast<char>(text.at(i).unicode() - kEscapeBase);
        runStart = i + 1;
    }
    result += QStringView(text).sliced(runStart).toUtf8();
    return result;
}

Text Parse(const QByteArray &bytes)
{
    return Parse(bytes, LegacyCodePage::Name());
}

Text Parse(const QByteArray &bytes, const QByteArray &legacyCodePage)
{
    Text result;
    result.source = bytes;
    // A signature decides before any content check, and the UTF-16 signatures are tested before
    // the UTF-8 one.
    if (bytes.startsWith("\xFF\xFE")) {
        result.encoding = Encoding::Utf16LE;
        ParseUtf16(result, false);
    } else if (bytes.startsWith("\xFE\xFF")) {
        result.encoding = Encoding::Utf16BE;
        ParseUtf16(result, true);
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        result.encoding = Encoding::Utf8Bom;
        ParseUtf8(result, 3);
    } else if (IsValidUtf8(bytes)) {
        // Without a signature, encoding keeps the Utf8 default of Text.
        ParseUtf8(result, 0);
    } else {
        result.encoding = Encoding::Legacy;
        result.codePage = legacyCodePage;
        ParseLegacy(result);
    }
    return result;
}

QByteArray Serialize(const Text &text)
{
    // The signature comes first, because the recorded spans of the lines exclude it.
    QByteArray result = Signature(text.encoding);
    result.reserve(text.source.size() + 64);
    for (const Line &line : text.lines) {
        // A line that a write left alone is copied from its recorded bytes, so undecodable bytes
        // return exactly as read.
        if (line.from >= 0)
            result += QByteArrayView(text.source).sliced(line.from, line.size);
        else
            result += Encode(line.text, text);
        // Line ends are always encoded, so in a UTF-16 file each end character takes two bytes.
        result += Encode(line.end, text);
    }
    // A damaged end stays where it was, behind every line.
    result += text.tail;
    return result;
}

QString Clean(const QString &text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        // A valid pair is skipped as a whole; any other surrogate, escaped bytes U+DC80..U+DCFF
        // included, becomes U+FFFD.
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            result[i] = QChar::ReplacementCharacter;
    }
    return result;
}

QString Visible(const QString &line)
{
    qsizetype marks = 0;
    // Only marks at the very start are dropped; a U+FEFF later in the line stays.
    while (marks < line.size() && line.at(marks) == QChar(kByteOrderMark))
        ++marks;
    // With nothing to drop, the line is returned unchanged.
    if (marks == 0 && !line.contains(QChar(0)))
        return line;
    QString result = line.mid(marks);
    result.remove(QChar(0));
    return result;
}

} // namespace IniText
