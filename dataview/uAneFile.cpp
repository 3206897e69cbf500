#include "uAneFile.h"

#include "Utf8Text.h"
#include "uCommon.h"
#include "uPublic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool IsAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A field's UTF-8 but for its commas, which would split the field: a decimal
// comma between two digits becomes the standard point, so that the number
// reads back, and any other comma a semicolon.
char *WriteFieldWithoutCommas(QStringView text, char *out)
{
    const char16_t *const begin = text.utf16();
    const char16_t *const end = begin + text.size();
    return Utf8Text::WriteMapped(text, out, [begin, end](char16_t c, const char16_t *at) {
        if (c != u',')
            return static_cast<char>(c);
        const bool betweenDigits =
                at != begin && at + 1 != end && IsAsciiDigit(at[-1]) && IsAsciiDigit(at[1]);
        return betweenDigits ? '.' : ';';
    });
}

// The commas among the bytes, eight bytes at a time: the check that a line
// holds no comma but its separators runs on every line saved.
qsizetype CommaCount(const char *begin, const char *end)
{
    constexpr quint64 kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr quint64 kCommas = 0x2C2C2C2C2C2C2C2Cull;
    qsizetype count = 0;
    const char *p = begin;
    for (; end - p >= 8; p += 8) {
        quint64 bytes;
        std::memcpy(&bytes, p, sizeof bytes);
        const quint64 others = bytes ^ kCommas; // a comma gives a zero byte
        // The high bit of exactly the zero bytes, moved to the low bit and
        // summed into the top byte.
        const quint64 zeros = ~(((others & kLow7) + kLow7) | others | kLow7);
        count += static_cast<qsizetype>(((zeros >> 7) * 0x0101010101010101ull) >> 56);
    }
    for (; p != end; ++p)
        count += *p == ',';
    return count;
}

// True when the separators turn the standard text of a number into itself:
// a one-character decimal separator (or none) that is no digit, sign or
// exponent letter, and a thousands separator that cannot occur in such a
// text.
bool SeparatorsKeepNumberTexts()
{
    const QChar point = uPublic::LocaleDecimalChar();
    const auto isDigitSignOrExponent = [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'-' || c == u'E';
    };
    if (uPublic::LocaleDecimalSeparator.size() > 1 || isDigitSignOrExponent(point))
        return false;
    const QString &thousand = uPublic::LocaleThousandSeparator;
    return thousand.isEmpty() || !std::all_of(thousand.cbegin(), thousand.cend(), [&](QChar c) {
               return isDigitSignOrExponent(c) || c == point;
           });
}

} // namespace

namespace uAneFile {

namespace {

// Past the line end at `position` (CR LF, CR or LF), if there is one.
qsizetype SkipLineEnd(const QChar *data, qsizetype size, qsizetype position)
{
    if (position < size && data[position] == u'\r') {
        ++position;
        if (position < size && data[position] == u'\n')
            ++position;
    } else if (position < size && data[position] == u'\n') {
        ++position;
    }
    return position;
}

} // namespace

bool TLineReader::Next(QStringView &line)
{
    const qsizetype size = FText.size();
    if (FPosition >= size)
        return false;
    // The next LF is searched for once, and a CR only up to it: both
    // searches run many characters at a time, and a text of CRs alone
    // still costs one pass.
    if (FNextLf < FPosition) {
        FNextLf = FText.indexOf(u'\n', FPosition);
        if (FNextLf < 0)
            FNextLf = size;
    }
    qsizetype end = FNextLf;
    const qsizetype cr = FText.sliced(FPosition, FNextLf - FPosition).indexOf(u'\r');
    if (cr >= 0)
        end = FPosition + cr;
    line = FText.sliced(FPosition, end - FPosition);
    FPosition = SkipLineEnd(FText.data(), size, end);
    return true;
}

bool SplitLine(QStringView line, TAneFields &fields)
{
    const QStringView s = uCommon::TrimControls(line);
    const char16_t *const data = s.utf16();
    const qsizetype size = s.size();
    // Where the first eight commas are, without a branch per character
    // (a comma every few characters would defeat the prediction).
    qsizetype commas[FieldCount + 1];
    int found = 0;
    for (qsizetype at = 0; at < size; ++at) {
        commas[found] = at;
        found += data[at] == u',' ? 1 : 0;
        if (found == FieldCount)
            break;
    }
    if (found == 0)
        return false;
    qsizetype start = 0;
    for (int k = 0; k < FieldCount; ++k) {
        const qsizetype end = k < found ? commas[k] : size;
        fields[static_cast<std::size_t>(k)] =
                start <= size ? uCommon::TrimControls(s.sliced(start, end - start)) : QStringView();
        start = end + 1;
    }
    return true;
}

double ReadMeaValue(QStringView field)
{
    // A field of digits, signs, exponent letters and at most the point comes
    // through the separators' exchange unchanged but for the point, which
    // becomes a decimal separator that reads back as the point: so it is
    // read as it stands, with no text made.
    const QString &decimal = uPublic::LocaleDecimalSeparator;
    const bool plainSeparator = decimal.size() == 1 && !decimal[0].isDigit() && decimal[0] != u'+' &&
                                decimal[0] != u'-' && decimal[0] != u'e' && decimal[0] != u'E';
    const bool plainField = std::all_of(field.begin(), field.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E';
    });
    long double value = 0;
    const bool read =
            plainSeparator && plainField
                    ? FloatText::TryParse(field, u'.', value)
                    : uPublic::TryStrToFloat(TPublicHelper::ConvertNumberLocal(field.toString()), value);
    if (!read)
        return 0;
    // Beyond a double's range a value is no reading either.
    const auto result = static_cast<double>(value);
    return std::isfinite(result) ? result : 0;
}

QStringView ReadTempUnit(QStringView field)
{
    if (field == u"F" || field == u"f" || field == u"\u2109" || field == u"\u00B0F")
        return u"\u00B0F";
    return u"\u00B0C";
}

void AppendLine(QByteArray &out, const TAneFields &fields)
{
    // Room for the longest UTF-8 the fields can give, then written in place.
    qsizetype room = FieldCount + 1;
    for (const QStringView field : fields)
        room += Utf8Text::MaxBytesPerUnit * field.size();
    const qsizetype start = out.size();
    if (out.capacity() - start < room)
        out.reserve(qMax(2 * out.capacity(), start + room));
    out.resize(start + room);
    char *const line = out.data() + start;
    char *p = line;
    for (int k = 0; k < FieldCount; ++k) {
        if (k > 0)
            *p++ = ',';
        p = Utf8Text::Write(fields[static_cast<std::size_t>(k)], p);
    }
    if (CommaCount(line, p) != FieldCount - 1) {
        // A comma inside a field (no byte of a longer UTF-8 sequence is
        // one): the line is written again without it.
        p = line;
        for (int k = 0; k < FieldCount; ++k) {
            if (k > 0)
                *p++ = ',';
            p = WriteFieldWithoutCommas(fields[static_cast<std::size_t>(k)], p);
        }
    }
    *p++ = '\r';
    *p++ = '\n';
    out.truncate(p - out.constData());
}

QString MeaValueText(double value)
{
    return TPublicHelper::ConvertNumberStandard(static_cast<long double>(value));
}

TMeaValueTexts::TMeaValueTexts() : FDirect(SeparatorsKeepNumberTexts()) { }

QStringView TMeaValueTexts::Text(double value)
{
    if (!FDirect || !std::isfinite(value)) {
        FText = MeaValueText(value);
        return FText;
    }
    char text[FloatText::GeneralMaxChars];
    const char *const end = FloatText::WriteGeneral(value, text);
    std::copy(static_cast<const char *>(text), end, FChars);
    return QStringView(FChars, end - text);
}

} // namespace uAneFile
