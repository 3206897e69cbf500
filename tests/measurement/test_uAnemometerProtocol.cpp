/*
 * Tests the anemometer protocol helpers: the 65-byte request, numbers made of a 16-bit unsigned
 * mantissa and a one-byte power of ten, eight-byte readings, the units read from a reading's flag
 * word, and the header of a record download. In a reading, bytes 0-1 hold the flags, bytes 2-3 the
 * main mantissa, byte 4 its exponent, bytes 5-6 the second mantissa and byte 7 its exponent.
 * Payloads are lists of int, as the decoder takes them.
 */
#include "uAnemometerProtocol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace P = uAnemometerProtocol;

namespace {

// Builds a payload list from a brace list of byte values.
QList<int> Bytes(std::initializer_list<int> bytes)
{
    return QList<int>(bytes);
}

} // namespace

// For both commands: a zero report identifier, then the command byte, then 63 zero bytes.
TEST(AnemometerRequest, IsSixtyFiveBytesWithIdentifierZeroCommandAndZeros)
{
    for (const quint8 command : {P::kCurrentReading, P::kStoredRecords}) {
        const QByteArray request = P::BuildRequest(command);
        ASSERT_EQ(request.size(), 65);
        EXPECT_EQ(static_cast<quint8>(request[0]), 0x00);
        EXPECT_EQ(static_cast<quint8>(request[1]), command);
        EXPECT_EQ(request.mid(2), QByteArray(63, '\0'));
    }
}

// The mantissa's high and low bytes, the exponent byte, the power that byte stands for, and the
// value expected.
struct NumberCase
{
    int High, Low, Exponent;
    int Power;
    double Expected;
};

// The three bytes as the instrument sends them and the power they stand for,
// e.g. "04 D2 FF (10^-1)".
void PrintTo(const NumberCase &c, std::ostream *os)
{
    *os << QStringLiteral("%1 %2 %3 (10^%4)")
                    .arg(c.High, 2, 16, QLatin1Char('0'))
                    .arg(c.Low, 2, 16, QLatin1Char('0'))
                    .arg(c.Exponent, 2, 16, QLatin1Char('0'))
                    .arg(c.Power)
                    .toUpper()
                    .toStdString();
}

class AnemometerNumber : public ::testing::TestWithParam<NumberCase>
{
};

// For powers within plus or minus two, the decoder must return exactly the double nearest the
// decimal value. Larger powers are only checked to within a few units in the last place by
// EXPECT_DOUBLE_EQ.
TEST_P(AnemometerNumber, DecodesMantissaTimesPowerOfTen)
{
    const NumberCase &c = GetParam();
    EXPECT_EQ(P::ExponentOf(static_cast<quint8>(c.Exponent)), c.Power);
    const double value =
            P::DecodeNumber(static_cast<quint16>(c.High << 8 | c.Low), static_cast<quint8>(c.Exponent));
    EXPECT_TRUE(std::isfinite(value));
    if (std::abs(c.Power) <= 2)
        EXPECT_EQ(value, c.Expected); // exactly the double nearest the decimal value
    else
        EXPECT_DOUBLE_EQ(value, c.Expected);
}

// Exponent bytes 0x00 to 0x80 are powers 0 to 128, and 0x81 to 0xFF are the byte minus 256: for
// example, 0xFE is 254 - 256 = -2, so 123 x 10^-2 = 1.23. A zero mantissa gives 0.0 at any power.
INSTANTIATE_TEST_SUITE_P(
        ExponentsAndMantissas, AnemometerNumber,
        ::testing::Values(NumberCase{0x00, 0x01, 0x00, 0, 1.0}, // 0x00 is 10^0
                          NumberCase{0x00, 0x01, 0x80, 128, 1e128}, // 0x80 is +128, not -128
                          NumberCase{0x00, 0x01, 0x81, -127, 1e-127}, // 0x81 is the first negative
                          NumberCase{0x00, 0x05, 0xFF, -1, 0.5}, // 0xFF is -1
                          NumberCase{0xFF, 0xFF, 0x00, 0, 65535.0}, // the mantissa is unsigned
                          NumberCase{0x04, 0xD2, 0xFF, -1, 123.4}, // 1234 x 10^-1
                          NumberCase{0x00, 0x0F, 0x02, 2, 1500.0}, // 15 x 10^2
                          NumberCase{0x00, 0x7B, 0xFE, -2, 1.23}, // 123 x 10^-2
                          NumberCase{0xFF, 0xFF, 0x80, 128, 65535e128}, // the largest value is finite
                          NumberCase{0x00, 0x00, 0x81, -127, 0.0}),
        [](const ::testing::TestParamInfo<NumberCase> &info) {
            // The three bytes as the instrument sends them, e.g. Bytes_04_D2_FF.
            const QString bytes = QStringLiteral("%1_%2_%3")
                                          .arg(info.param.High, 2, 16, QLatin1Char('0'))
                                          .arg(info.param.Low, 2, 16, QLatin1Char('0'))
                                          .arg(info.param.Exponent, 2, 16, QLatin1Char('0'));
            // toUpper applies only to the hex digits, so the prefix stays "Bytes_" as written.
            return QStringLiteral("Bytes_%1").arg(bytes.toUpper()).toStdString();
        });

TEST(AnemometerNumber, OneTenthIsRoundedOnceNotTwice)
{
    // Rounding 10^-1 to a double first would give 3 * 0.1 = 0.30000000000000004.
    EXPECT_EQ(P::DecodeNumber(3, 0xFF), 0.3);
    EXPECT_EQ(P::DecodeNumber(1234, 0xFF), 123.4);
}

// An empty payload and a seven-byte payload both give no reading.
TEST(AnemometerReading, FewerThanEightBytesAreNotDecoded)
{
    EXPECT_FALSE(P::DecodeReading({}).has_value());
    EXPECT_FALSE(P::DecodeReading(Bytes({0x81, 0, 0, 10, 0, 0, 20})).has_value());
}

// Traced: flags 0xA102; main 0x04D2 = 1234 with exponent 0xFF = -1, giving 123.4; second 0x00D7 =
// 215 with exponent 0xFF, giving 21.5. Bytes after the eighth are not read.
TEST(AnemometerReading, DecodesFlagsAndBothValuesAndIgnoresLaterBytes)
{
    // VEL, Celsius, m/s, Hold; speed 123.4, temperature 21.5; then noise.
    const auto reading =
            P::DecodeReading(Bytes({0xA1, 0x02, 0x04, 0xD2, 0xFF, 0x00, 0xD7, 0xFF, 0x12, 0x34}));
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(reading->Flags, 0xA102);
    EXPECT_TRUE(reading->IsVel());
    EXPECT_EQ(reading->MainMantissa, 1234);
    EXPECT_EQ(reading->MainExponent, -1);
    EXPECT_EQ(reading->MainValue, 123.4);
    EXPECT_EQ(reading->SecondMantissa, 215);
    EXPECT_EQ(reading->SecondValue, 21.5);
    EXPECT_EQ(P::TemperatureUnit(reading->Flags), QStringLiteral("°C"));
}

// The group at offset 8 has flags 0x0008, which is not VEL and sets bit 3, so the units are CFM
// and FT^2; its value is 0x000F = 15 x 10^2 = 1500. From offset 9 only seven bytes remain, so
// nothing is decoded.
TEST(AnemometerReading, GroupsOfACollectedStreamDecodeAtTheirOffset)
{
    const QList<int> stream =
            Bytes({0x00, 0x02, 0, 0, 0, 0, 0, 0, 0x00, 0x08, 0x00, 0x0F, 0x02, 0x00, 0x03, 0x00});
    const auto second = P::DecodeReadingAt(stream, 8);
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(second->IsVel());
    EXPECT_EQ(second->MainValue, 1500.0);
    EXPECT_EQ(P::FlowUnit(second->Flags), QStringLiteral("CFM"));
    EXPECT_EQ(P::AreaUnit(second->Flags), QStringLiteral("FT^2"));
    EXPECT_FALSE(P::DecodeReadingAt(stream, 9).has_value());
}

// The flags 0xC100 set 0x4000, which only LiveTemperature applies as a sign; 0x2000 is clear, so
// the unit is Fahrenheit. The second value is 0x0028 = 40 x 10^-1 = 4.0.
TEST(AnemometerReading, NegativeTemperatureBitNegatesTheLiveTemperature)
{
    // 4.0 degrees Fahrenheit below zero: mantissa 40, exponent -1.
    const auto reading = P::DecodeReading(Bytes({0xC1, 0x00, 0, 50, 0xFF, 0x00, 0x28, 0xFF}));
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(P::LiveTemperature(*reading), -4.0);
    EXPECT_EQ(reading->SecondValue, 4.0); // stored records do not read the sign bit
    EXPECT_EQ(P::TemperatureUnit(reading->Flags), QStringLiteral("°F"));
}

// Only bit 3 (0x0008) chooses between the metric and imperial flow units; 0x5F00, which sets all
// five speed unit bits and 0x4000, still gives CMM.
TEST(AnemometerReading, FlowUnitsFollowBitThree)
{
    EXPECT_EQ(P::FlowUnit(0x0000), QStringLiteral("CMM"));
    EXPECT_EQ(P::AreaUnit(0x0000), QStringLiteral("M^2"));
    // Speed unit and sign bits mean nothing to a FLOW reading's units.
    EXPECT_EQ(P::FlowUnit(0x5F00), QStringLiteral("CMM"));
    EXPECT_EQ(P::FlowUnit(0x0008), QStringLiteral("CFM"));
    EXPECT_EQ(P::AreaUnit(0x0008), QStringLiteral("FT^2"));
}

// Recomputes the expected units for all 32 combinations of the five unit bits from 0x0100 to
// 0x1000. The text and the live divisor come from the lowest set bit; the stored divisor comes
// from the lowest set bit other than m/s, or stays 1.0. For example, combination 0x11 gives flags
// 0xB1C2: "m/s" with live divisor 1.0 and stored divisor 2.24. Combination 0 gives empty text and
// both divisors 1.0.
TEST(AnemometerSpeedUnit, EveryCombinationOfUnitBitsLiveAndImport)
{
    struct Unit
    {
        quint16 Mask;
        QString Text;
        double Divisor;
    };
    // Strongest first: the unit a live reading shows when several bits are set.
    const Unit units[] = {{0x0100, QStringLiteral("m/s"), 1.0},
                          {0x0200, QStringLiteral("km/h"), 3.6},
                          {0x0400, QStringLiteral("ft/min"), 196.87},
                          {0x0800, QStringLiteral("knots"), 1.944},
                          {0x1000, QStringLiteral("mph"), 2.24}};
    for (int combination = 0; combination < 32; ++combination) {
        SCOPED_TRACE(combination);
        // Other bits must not matter: VEL, Celsius, Min, Max, Hold set.
        const quint16 flags = static_cast<quint16>(combination << 8 | 0xA0C2);
        QString text;
        double liveDivisor = 1.0;
        double importDivisor = 1.0;
        bool importChosen = false;
        for (const Unit &unit : units) {
            if ((flags & unit.Mask) == 0)
                continue;
            if (text.isEmpty()) {
                text = unit.Text;
                liveDivisor = unit.Divisor;
            }
            // A stored record's divisor never comes from the m/s bit.
            if (!importChosen && unit.Mask != 0x0100) {
                importDivisor = unit.Divisor;
                importChosen = true;
            }
        }
        const P::TSpeedUnit live = P::SpeedUnit(flags);
        EXPECT_EQ(live.Text, text);
        EXPECT_EQ(live.Divisor, liveDivisor);
        const P::TSpeedUnit stored = P::ImportSpeedUnit(flags);
        EXPECT_EQ(stored.Text, text);
        EXPECT_EQ(stored.Divisor, importDivisor);
    }
}

// 0x9100 sets VEL, mph and m/s: both results read "m/s", but a stored 22.4 is divided by mph's
// 2.24 to give 10.
TEST(AnemometerSpeedUnit, MphAndMsBitsGiveMsWithDivisorOneLiveButMphDivisorOnImport)
{
    EXPECT_EQ(P::SpeedUnit(0x9100).Text, QStringLiteral("m/s"));
    EXPECT_EQ(P::SpeedUnit(0x9100).Divisor, 1.0);
    EXPECT_EQ(P::ImportSpeedUnit(0x9100).Text, QStringLiteral("m/s"));
    EXPECT_EQ(P::ImportSpeedUnit(0x9100).Divisor, 2.24);
    EXPECT_NEAR(22.4 / P::ImportSpeedUnit(0x9100).Divisor, 10.0, 1e-12);
}

struct HeaderCase
{
    QList<int> Payload;
    bool Decoded;
    bool Recording;
    int Count;
};

// A first byte of 0xC4 means the instrument is recording, whatever follows, even with one byte in
// total. Otherwise bytes 0 and 1 give the count high byte first, for example 0x01 0x02 is 258 and
// 0xC3 0xFF is 50175, so only 0xC4 is special. Each record takes eight bytes. A payload that is
// not recording and is shorter than two bytes gives no header.
TEST(AnemometerDownloadHeader, RecordingTestComesFirstThenTheCount)
{
    const HeaderCase cases[] = {
            {Bytes({0xC4, 0x00, 0, 0, 0, 0, 0, 0}), true, true, 0},
            {Bytes({0xC4, 0xFF}), true, true, 0}, // recording whatever byte 1 holds
            {Bytes({0xC4}), true, true, 0},
            {Bytes({0x00, 0x05, 0, 0, 0, 0, 0, 0}), true, false, 5},
            {Bytes({0x01, 0x02}), true, false, 258},
            {Bytes({0xC3, 0xFF}), true, false, 0xC3FF},
            {Bytes({0x00, 0x00}), true, false, 0}, // no records
            {Bytes({0x00}), false, false, 0}, // too short to hold a count
            {Bytes({}), false, false, 0},
    };
    for (const HeaderCase &c : cases) {
        // Labels each case by its first byte, or by -1 for an empty payload.
        SCOPED_TRACE(c.Payload.size() ? c.Payload[0] : -1);
        const auto header = P::DecodeHeader(c.Payload);
        ASSERT_EQ(header.has_value(), c.Decoded);
        if (!header)
            continue;
        EXPECT_EQ(header->Recording, c.Recording);
        if (!c.Recording) {
            EXPECT_EQ(header->RecordCount, c.Count);
            EXPECT_EQ(header->RecordBytes(), c.Count * 8);
        }
    }
}
