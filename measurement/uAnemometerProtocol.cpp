/*
 * Turns the anemometer's answer payloads, held one int per byte, into readings, units and download
 * headers, and builds the fixed-length request reports. DecodeReadingAt reads big-endian words and
 * exponent bytes at fixed offsets and forms each value through DecodeNumber; DecodeReading is the
 * same read at offset 0. The unit helpers look only at bits of a reading's flag word. DecodeHeader
 * tells a recording refusal from a record count by the first payload byte.
 */
#include "uAnemometerProtocol.h"

#include <cstdlib>

namespace uAnemometerProtocol {

namespace {

quint8 ByteAt(const QList<int> &bytes, int index)
{
    // Only the low 8 bits of an entry count, so an entry outside 0..255 is masked rather than
    // refused; the index itself must be in range for at().
    return static_cast<quint8>(bytes.at(index) & 0xFF);
}

quint16 WordAt(const QList<int> &bytes, int index)
{
    // Big-endian: the byte at index is the high half, so 0x01 then 0x2C give 0x012C, which is 300.
    return static_cast<quint16>(ByteAt(bytes, index) << 8 | ByteAt(bytes, index + 1));
}

} // namespace

QByteArray BuildRequest(quint8 command)
{
    // Byte 0, the report identifier, stays zero, as does every byte after the command.
    QByteArray request(kRequestLength, '\0');
    request[1] = static_cast<char>(command);
    return request;
}

int ExponentOf(quint8 exponentByte)
{
    // Bytes 0..128 keep their value and 129..255 wrap to -127..-1, so 0xFF gives -1 and 0xFE gives
    // -2.
    return exponentByte > 128 ? exponentByte - 256 : exponentByte;
}

double DecodeNumber(quint16 mantissa, quint8 exponentByte)
{
    const int exponent = ExponentOf(exponentByte);
    // Square-and-multiply over the bits of |exponent| in extended precision,
    // the reciprocal for negative powers; the product is rounded to a double
    // only once, so 1234 and 10^-1 give the double nearest 123.4.
    long double power = 1.0L;
    long double base = 10.0L;
    // For exponent -3, bits runs 3 then 1: power becomes 10 then 1000, with base squared once to
    // 100 in between; the squaring is skipped on the last bit.
    for (unsigned bits = static_cast<unsigned>(std::abs(exponent)); bits != 0; bits >>= 1) {
        if (bits & 1U)
            power *= base;
        if (bits > 1)
            base *= base;
    }
    // A negative exponent takes the reciprocal of the positive power, so 10^3 becomes 1/1000
    // before the mantissa is multiplied in.
    if (exponent < 0)
        power = 1.0L / power;
    return static_cast<double>(power * static_cast<long double>(mantissa));
}

std::optional<TReading> DecodeReadingAt(const QList<int> &bytes, int offset)
{
    // All 8 reading bytes must lie at or after offset: with 12 bytes, offset 4 is accepted and
    // offset 5 refused.
    if (offset < 0 || bytes.size() - offset < kReadingLength)
        return std::nullopt;
    TReading reading;
    reading.Flags = WordAt(bytes, offset);
    reading.MainMantissa = WordAt(bytes, offset + 2);
    reading.MainExponent = ExponentOf(ByteAt(bytes, offset + 4));
    // DecodeNumber receives the raw exponent byte and applies ExponentOf itself; MainExponent
    // keeps the signed value only for the callers.
    reading.MainValue = DecodeNumber(reading.MainMantissa, ByteAt(bytes, offset + 4));
    reading.SecondMantissa = WordAt(bytes, offset + 5);
    reading.SecondExponent = ExponentOf(ByteAt(bytes, offset + 7));
    reading.SecondValue = DecodeNumber(reading.SecondMantissa, ByteAt(bytes, offset + 7));
    return reading;
}

std::optional<TReading> DecodeReading(const QList<int> &payload)
{
    return DecodeReadingAt(payload, 0);
}

namespace {

// One speed-unit flag: its bit, its text, and how many of that unit make one metre per second.
struct UnitBit
{
    quint16 Mask;
    const char *Text;
    double Divisor;
};

// In the order the bits are tested; a later set bit overrides an earlier one.
constexpr UnitBit kUnitBits[] = {
        {flMph, "mph", 2.24}, {flKnots, "knots", 1.944}, {flFtMin, "ft/min", 196.87},
        {flKmh, "km/h", 3.6}, {flMs, "m/s", 1.0},
};

TSpeedUnit UnitFromBits(quint16 flags, bool msKeepsDivisor)
{
    // With no unit bit set the unit keeps its defaults, empty text and divisor 1.
    TSpeedUnit unit;
    for (const UnitBit &bit : kUnitBits) {
        if ((flags & bit.Mask) == 0)
            continue;
        unit.Text = QString::fromLatin1(bit.Text);
        // For stored records the m/s bit changes only the text: with mph and m/s both set, the
        // text is "m/s" but the divisor stays 2.24.
        if (!(msKeepsDivisor && bit.Mask == flMs))
            unit.Divisor = bit.Divisor;
    }
    return unit;
}

} // namespace

TSpeedUnit SpeedUnit(quint16 flags)
{
    return UnitFromBits(flags, false);
}

TSpeedUnit ImportSpeedUnit(quint16 flags)
{
    return UnitFromBits(flags, true);
}

QString TemperatureUnit(quint16 flags)
{
    // Any flag word without bit 13, including one from a FLOW reading, gives °F.
    return (flags & flCelsius) ? QStringLiteral("°C") : QStringLiteral("°F");
}

double LiveTemperature(const TReading &reading)
{
    // The second mantissa is unsigned, so the sign can only come from bit 14.
    return (reading.Flags & flNegativeTemp) ? -reading.SecondValue : reading.SecondValue;
}

QString FlowUnit(quint16 flags)
{
    return (flags & flImperial) ? QStringLiteral("CFM") : QStringLiteral("CMM");
}

QString AreaUnit(quint16 flags)
{
    return (flags & flImperial) ? QStringLiteral("FT^2") : QStringLiteral("M^2");
}

std::optional<TDownloadHeader> DecodeHeader(const QList<int> &payload)
{
    if (payload.isEmpty())
        return std::nullopt;
    TDownloadHeader header;
    // The mark is tested first, so one byte is enough, and a payload starting with kRecordingMark
    // is always read as recording, never as a count.
    if (ByteAt(payload, 0) == kRecordingMark) {
        header.Recording = true;
        return header;
    }
    if (payload.size() < 2)
        return std::nullopt;
    // A count word of 0x00, 0x0A announces 10 records.
    header.RecordCount = WordAt(payload, 0);
    return header;
}

} // namespace uAnemometerProtocol
