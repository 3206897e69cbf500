#include "LegacyCodePage.h"

#include "LocaleInfo.h"

#include <QtEndian>

#include <cerrno>
#include <iconv.h>

namespace {

// UTF-16 in the machine's byte order, so that iconv's output is a QString's
// storage as it stands.
const char *const kUtf16 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

// One iconv conversion descriptor, closed with its owner.
class Converter
{
public:
    Converter(const char *to, const char *from) : FHandle(iconv_open(to, from)) { }
    ~Converter()
    {
        if (IsOpen())
            iconv_close(FHandle);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool IsOpen() const { return FHandle != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of the input as it can into the output. Returns 0 when
    // all input is converted, otherwise errno: EILSEQ at a sequence it cannot
    // convert, EINVAL at an incomplete one at the end, E2BIG when the output
    // is full. The pointers and counts move past what was converted.
    int Convert(char *&in, size_t &inLeft, char *&out, size_t &outLeft)
    {
        if (iconv(FHandle, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
            return 0;
        const int error = errno;
        // Back to the initial shift state before going on after a failure.
        iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
        return error;
    }

private:
    iconv_t FHandle;
};

// Converts the whole input, `unitSize` bytes being one unit of it; each unit
// where the conversion fails is skipped (a whole surrogate pair when it
// starts one) and `replacement` written in its place.
QByteArray ConvertAll(Converter &converter, const QByteArray &input, qsizetype unitSize,
                      const QByteArray &replacement, qsizetype expansion)
{
    QByteArray output(input.size() * expansion + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char *out = output.data();
    size_t outLeft = static_cast<size_t>(output.size());
    while (inLeft > 0) {
        const int error = converter.Convert(in, inLeft, out, outLeft);
        if (error == 0)
            break;
        if (error == E2BIG || outLeft < static_cast<size_t>(replacement.size())) {
            const qsizetype used = out - output.data();
            output.resize(output.size() * 2);
            out = output.data() + used;
            outLeft = static_cast<size_t>(output.size() - used);
            continue;
        }
        qsizetype skip = qMin<qsizetype>(unitSize, static_cast<qsizetype>(inLeft));
        if (unitSize == 2 && inLeft >= 4) {
            const char16_t first = qFromUnaligned<char16_t>(in);
            const char16_t second = qFromUnaligned<char16_t>(in + 2);
            if (QChar::isHighSurrogate(first) && QChar::isLowSurrogate(second))
                skip = 4;
        }
        in += skip;
        inLeft -= static_cast<size_t>(skip);
        std::copy(replacement.cbegin(), replacement.cend(), out);
        out += replacement.size();
        outLeft -= static_cast<size_t>(replacement.size());
    }
    output.truncate(out - output.constData());
    return output;
}

// Without a converter only ASCII is certain.
QString DecodeAscii(const QByteArray &bytes)
{
    QString text = QString::fromLatin1(bytes);
    for (QChar &c : text) {
        if (c.unicode() >= 0x80)
            c = QChar::ReplacementCharacter;
    }
    return text;
}

QByteArray EncodeAscii(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = text.at(i).unicode() < 0x80 ? static_cast<char>(text.at(i).unicode()) : '?';
    return bytes;
}

} // namespace

namespace LegacyCodePage {

QByteArray Name()
{
    return Name(QLocale::system());
}

QByteArray Name(const QLocale &locale)
{
    switch (LocaleInfo::LocaleIdentifier(locale)) {
    case LocaleInfo::SimplifiedChineseId:
        return QByteArrayLiteral("GB18030");
    case LocaleInfo::TraditionalChineseId:
        return QByteArrayLiteral("BIG5");
    default:
        return QByteArrayLiteral("WINDOWS-1252");
    }
}

QString Decode(const QByteArray &bytes)
{
    return Decode(bytes, Name());
}

QString Decode(const QByteArray &bytes, const QByteArray &codePage)
{
    Converter converter(kUtf16, codePage.constData());
    if (!converter.IsOpen())
        return DecodeAscii(bytes); // no such converter on this system
    const QChar replacement = QChar::ReplacementCharacter;
    // One byte gives at most one UTF-16 code unit (two bytes of output).
    const QByteArray units =
            ConvertAll(converter, bytes, 1, QByteArray(reinterpret_cast<const char *>(&replacement), 2), 2);
    return QString(reinterpret_cast<const QChar *>(units.constData()), units.size() / 2);
}

QByteArray Encode(const QString &text)
{
    return Encode(text, Name());
}

QByteArray Encode(const QString &text, const QByteArray &codePage)
{
    const QByteArray units(reinterpret_cast<const char *>(text.constData()), text.size() * 2);
    Converter converter(codePage.constData(), kUtf16);
    if (!converter.IsOpen())
        return EncodeAscii(text); // no such converter on this system
    // One UTF-16 code unit gives at most four bytes (GB18030).
    return ConvertAll(converter, units, 2, QByteArrayLiteral("?"), 2);
}

} // namespace LegacyCodePage
