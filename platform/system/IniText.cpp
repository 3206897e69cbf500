#include "IniText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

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
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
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
    const char16_t c = text.at(i).unicode();
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF &&
           (i == 0 || !text.at(i - 1).isHighSurrogate());
}

QString DecodeUtf16(const QByteArray &bytes, QStringConverter::Encoding codec)
{
    QStringDecoder decoder(codec, QStringConverter::Flag::Stateless);
    return decoder(QByteArrayView(bytes).sliced(2));
}

QByteArray EncodeUtf16(const QString &text, QStringConverter::Encoding codec, const char *signature)
{
    QStringEncoder encoder(codec);
    return QByteArray(signature, 2) + QByteArray(encoder(text));
}

} // namespace

namespace IniText {

QString DecodeUtf8Escaped(const char *data, qsizetype size)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    QString result;
    result.reserve(size);
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < size) {
        const qsizetype length = SequenceLength(bytes + i, size - i);
        if (length > 0) {
            i += length;
            continue;
        }
        result += QString::fromUtf8(data + runStart, i - runStart);
        result += QChar(static_cast<char16_t>(kEscapeBase + bytes[i]));
        runStart = ++i;
    }
    result += QString::fromUtf8(data + runStart, size - runStart);
    return result;
}

QByteArray EncodeUtf8Escaped(const QString &text)
{
    QByteArray result;
    qsizetype runStart = 0;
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
    Text result;
    QString decoded;
    if (bytes.startsWith("\xFF\xFE")) {
        result.encoding = Encoding::Utf16LE;
        decoded = DecodeUtf16(bytes, QStringConverter::Utf16LE);
    } else if (bytes.startsWith("\xFE\xFF")) {
        result.encoding = Encoding::Utf16BE;
        decoded = DecodeUtf16(bytes, QStringConverter::Utf16BE);
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        result.encoding = Encoding::Utf8Bom;
        decoded = DecodeUtf8Escaped(bytes.constData() + 3, bytes.size() - 3);
    } else {
        decoded = DecodeUtf8Escaped(bytes.constData(), bytes.size());
    }

    bool sawEnd = false;
    qsizetype start = 0;
    const qsizetype length = decoded.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = decoded.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        const qsizetype endLength = (c == u'\r' && i + 1 < length && decoded.at(i + 1) == u'\n') ? 2 : 1;
        result.lines.append(decoded.mid(start, i - start));
        result.ends.append(decoded.mid(i, endLength));
        if (!sawEnd) {
            // Lines added later follow the file's own habit.
            result.newLineEnd = result.ends.back();
            sawEnd = true;
        }
        i += endLength - 1;
        start = i + 1;
    }
    if (start < length) {
        result.lines.append(decoded.mid(start));
        result.ends.append(QString());
    }
    return result;
}

QByteArray Serialize(const Text &text)
{
    QString joined;
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        joined += text.lines.at(i);
        joined += text.ends.at(i);
    }
    switch (text.encoding) {
    case Encoding::Utf8:
        return EncodeUtf8Escaped(joined);
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + EncodeUtf8Escaped(joined);
    case Encoding::Utf16LE:
        return EncodeUtf16(joined, QStringConverter::Utf16LE, "\xFF\xFE");
    case Encoding::Utf16BE:
        return EncodeUtf16(joined, QStringConverter::Utf16BE, "\xFE\xFF");
    }
    return EncodeUtf8Escaped(joined);
}

QString Clean(const QString &text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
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
    if (!line.contains(QChar(0)))
        return line;
    QString result = line;
    result.remove(QChar(0));
    return result;
}

} // namespace IniText
