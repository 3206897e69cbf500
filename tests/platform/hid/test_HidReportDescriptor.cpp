#include "HidReportDescriptor.h"

#include <gtest/gtest.h>

namespace {

QByteArray Descriptor(std::initializer_list<int> bytes)
{
    QByteArray descriptor;
    for (const int byte : bytes)
        descriptor.append(static_cast<char>(byte));
    return descriptor;
}

// A vendor-defined device with one 64-byte input and one 64-byte output
// report and no report identifiers, as such anemometers are built.
const QByteArray kVendor64 =
        Descriptor({0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
                    0x95, 0x40, 0x09, 0x01, 0x81, 0x02, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0});

} // namespace

struct DescriptorCase
{
    const char *Name;
    QByteArray Bytes;
    int Input, Output, Feature;
    bool Numbered;
};

TEST(HidReportDescriptor, ReportLengthsCountTheIdentifierByte)
{
    const DescriptorCase cases[] = {
            {"unnumbered 64/64", kVendor64, 65, 65, 0, false},
            // Report 1: 8 input bytes; report 2: 3 input bytes and 2 feature bytes.
            {"numbered, largest report counts",
             Descriptor({0x85, 0x01, 0x75, 0x08, 0x95, 0x08, 0x81, 0x02, 0x85, 0x02, 0x95, 0x03, 0x81, 0x02,
                         0x95, 0x02, 0xB1, 0x02}),
             9, 0, 3, true},
            // 12 one-bit fields and a 4-bit pad add up to two bytes.
            {"bits add up",
             Descriptor({0x75, 0x01, 0x95, 0x0C, 0x81, 0x02, 0x75, 0x04, 0x95, 0x01, 0x81, 0x03}), 3, 0, 0,
             false},
            // Push keeps size 8, the pushed state changes it to 1, pop brings 8 back.
            {"push and pop", Descriptor({0x75, 0x08, 0x95, 0x02, 0xA4, 0x75, 0x01, 0xB4, 0x91, 0x02}), 0, 3,
             0, false},
            // A long item is skipped whole.
            {"long item", Descriptor({0xFE, 0x02, 0x10, 0x81, 0x02, 0x75, 0x08, 0x95, 0x04, 0x81, 0x02}), 5,
             0, 0, false},
            {"empty", QByteArray(), 0, 0, 0, false},
            // Cut off inside the output item's data: what came before still counts.
            {"truncated", kVendor64.left(25), 65, 0, 0, false},
    };
    for (const DescriptorCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const HidReportDescriptor::ReportLengths lengths = HidReportDescriptor::Parse(c.Bytes);
        EXPECT_EQ(lengths.Input, c.Input);
        EXPECT_EQ(lengths.Output, c.Output);
        EXPECT_EQ(lengths.Feature, c.Feature);
        EXPECT_EQ(lengths.Numbered, c.Numbered);
    }
}

TEST(HidReportDescriptor, MissingHidrawNodeReadsAsEmpty)
{
    EXPECT_TRUE(HidReportDescriptor::ReadForDevNode(QStringLiteral("/dev/hidraw-none")).isEmpty());
    EXPECT_TRUE(HidReportDescriptor::ReadForDevNode(QString()).isEmpty());
}
