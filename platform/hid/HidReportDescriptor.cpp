/*
 * Computes the byte lengths of input, output and feature reports from a raw HID report descriptor,
 * and reads a hidraw node's descriptor from sysfs. Parse walks the short items and keeps report
 * size, report count and report identifier as global state, which Push saves on a stack and Pop
 * restores. Each Input, Output or Feature item adds size times count bits to a tally for the
 * current identifier. ByteLength then turns the largest tally of each kind into bytes.
 */
#include "HidReportDescriptor.h"

#include <QFile>
#include <QFileInfo>

#include <map>
#include <vector>

namespace HidReportDescriptor {

namespace {

struct GlobalState
{
    quint32 ReportSize = 0;
    quint32 ReportCount = 0;
    quint32 ReportId = 0;
};

// Item prefixes with their two size bits cleared, matching `prefix & 0xFC` in Parse; they keep
// only the tag and type bits.
enum : quint8 {
    kInput = 0x80,
    kOutput = 0x90,
    kFeature = 0xB0,
    kReportSize = 0x74,
    kReportId = 0x84,
    kReportCount = 0x94,
    kPush = 0xA4,
    kPop = 0xB4,
};

int ByteLength(const std::map<quint32, quint64> &bits)
{
    quint64 largest = 0;
    for (const auto &entry : bits)
        largest = qMax(largest, entry.second);
    if (largest == 0)
        return 0;
    // Rounds bits up to whole bytes and always adds one byte for the identifier, even for
    // unnumbered reports. For example, 60 bits gives (60 + 7) / 8 = 8, plus 1, so 9. No bits at
    // all gives 0.
    return static_cast<int>((largest + 7) / 8) + 1;
}

} // namespace

ReportLengths Parse(const QByteArray &descriptor)
{
    const auto *bytes = reinterpret_cast<const quint8 *>(descriptor.constData());
    const int size = static_cast<int>(descriptor.size());
    GlobalState state;
    std::vector<GlobalState> stack;
    std::map<quint32, quint64> input;
    std::map<quint32, quint64> output;
    std::map<quint32, quint64> feature;
    ReportLengths lengths;

    int position = 0;
    while (position < size) {
        const quint8 prefix = bytes[position];
        // Skips the prefix, size and tag bytes plus the data. If that runs past the end, the loop
        // condition ends the walk.
        if (prefix == 0xFE) { // long item: size byte, tag byte, data
            if (position + 1 >= size)
                break;
            position += 3 + bytes[position + 1];
            continue;
        }
        // Size code 3 means four data bytes, not three.
        const int dataSize = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
        // A short item cut off by the end of the descriptor stops the walk; the tallies so far are
        // kept.
        if (position + 1 + dataSize > size)
            break;
        quint32 value = 0;
        for (int index = 0; index < dataSize; ++index)
            value |= static_cast<quint32>(bytes[position + 1 + index]) << (8 * index);
        position += 1 + dataSize;

        // Taken from the state before this item. Main items use it as it stands, and the 64-bit
        // product cannot overflow.
        const quint64 reportBits = static_cast<quint64>(state.ReportSize) * state.ReportCount;
        switch (prefix & 0xFC) {
        case kInput:
            input[state.ReportId] += reportBits;
            break;
        case kOutput:
            output[state.ReportId] += reportBits;
            break;
        case kFeature:
            feature[state.ReportId] += reportBits;
            break;
        case kReportSize:
            state.ReportSize = value;
            break;
        case kReportCount:
            state.ReportCount = value;
            break;
        case kReportId:
            state.ReportId = value;
            // Any Report ID item marks the reports as numbered, even one with value 0.
            lengths.Numbered = true;
            break;
        case kPush:
            stack.push_back(state);
            break;
        case kPop:
            // A Pop with nothing pushed leaves the state unchanged.
            if (!stack.empty()) {
                state = stack.back();
                stack.pop_back();
            }
            break;
        default:
            break;
        }
    }
    lengths.Input = ByteLength(input);
    lengths.Output = ByteLength(output);
    lengths.Feature = ByteLength(feature);
    return lengths;
}

QByteArray ReadForDevNode(const QString &devNode)
{
    // "/dev/hidraw3" gives "hidraw3"; a path ending in a slash gives an empty name and no
    // descriptor.
    const QString node = QFileInfo(devNode).fileName();
    if (node.isEmpty())
        return {};
    QFile file(QStringLiteral("/sys/class/hidraw/%1/device/report_descriptor").arg(node));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace HidReportDescriptor
