#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The anemometer's requests and answers. A request is one output report
// (identifier 0, then a command byte); an answer's first 8 payload bytes hold
// a reading:
//   0-1 flags (big-endian), 2-3 main mantissa, 4 main exponent,
//   5-6 second mantissa, 7 second exponent.
// Everything here works on the payload bytes as the link keeps them in
// Receive (one entry 0..255 per byte, identifier left out).
namespace uAnemometerProtocol {

constexpr quint8 kCurrentReading = 0xB3;
constexpr quint8 kStoredRecords = 0xC4;
constexpr int kRequestLength = 65;
// Answers shorter than this are not decoded.
constexpr int kReadingLength = 8;
// Header byte 0 of a download from an instrument that is recording.
constexpr quint8 kRecordingMark = 0xC4;

// Flag bits of the 16-bit word.
enum TFlag : quint16 {
    flVel = 0x8000, // VEL reading; clear: FLOW
    flNegativeTemp = 0x4000, // VEL: the temperature is negative (live only)
    flCelsius = 0x2000, // VEL: degrees Celsius; clear: Fahrenheit
    flMph = 0x1000,
    flKnots = 0x0800,
    flFtMin = 0x0400,
    flKmh = 0x0200,
    flMs = 0x0100,
    flMax = 0x0080, // VEL: the Max indication
    flMin = 0x0040, // VEL: the Min indication
    flImperial = 0x0008, // FLOW: CFM and FT^2; clear: CMM and M^2
    flHold = 0x0002, // VEL: the Hold indication
};

// The 65 bytes of a request: identifier 0, the command, zeros.
QByteArray BuildRequest(quint8 command);

// An exponent byte as a power of ten: 0..128 stand for themselves, 129..255
// for the byte minus 256.
int ExponentOf(quint8 exponentByte);
// mantissa * 10^exponent, formed in extended precision and rounded once.
double DecodeNumber(quint16 mantissa, quint8 exponentByte);

// The fields of an 8-byte reading, as the instrument sent them.
struct TReading
{
    quint16 Flags = 0;
    quint16 MainMantissa = 0;
    int MainExponent = 0;
    double MainValue = 0;
    quint16 SecondMantissa = 0;
    int SecondExponent = 0;
    double SecondValue = 0;

    bool IsVel() const { return (Flags & flVel) != 0; }
};

// None when the payload has fewer than 8 bytes; bytes after the 8th are
// not looked at.
std::optional<TReading> DecodeReading(const QList<int> &payload);
// The 8 reading bytes from offset `offset` of a stream of collected groups.
std::optional<TReading> DecodeReadingAt(const QList<int> &bytes, int offset);

// A speed unit: its text and how many of it make one metre per second.
struct TSpeedUnit
{
    QString Text;
    double Divisor = 1;
};
// The live reading's unit: bits 12, 11, 10, 9, 8 are tested in this order,
// each set one replacing text and divisor, so m/s wins over km/h over ft/min
// over knots over mph; none set: empty text, divisor 1.
TSpeedUnit SpeedUnit(quint16 flags);
// The unit of a stored record: the same, except that bit 8 sets only the
// text and keeps the divisor the earlier bits chose.
TSpeedUnit ImportSpeedUnit(quint16 flags);

// "°C" when bit 13 is set, "°F" otherwise.
QString TemperatureUnit(quint16 flags);
// The live temperature: the second value, negated when bit 14 is set.
double LiveTemperature(const TReading &reading);
// "CFM" / "CMM" and "FT^2" / "M^2" by bit 3.
QString FlowUnit(quint16 flags);
QString AreaUnit(quint16 flags);

// The first report of a download.
struct TDownloadHeader
{
    bool Recording = false; // the instrument refuses: it is recording
    int RecordCount = 0; // stored records announced (when not recording)
    int RecordBytes() const { return RecordCount * kReadingLength; }
};
// None when the payload is too short to tell: recording needs byte 0, a
// count needs bytes 0 and 1.
std::optional<TDownloadHeader> DecodeHeader(const QList<int> &payload);

} // namespace uAnemometerProtocol
