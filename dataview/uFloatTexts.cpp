#include "uFloatTexts.h"

#include <cstring>

namespace {
constexpr int kBits = 12;
}

TFloatTexts::TFloatTexts(TFormat format) : FFormat(format), FEntries(std::size_t(1) << kBits) { }

const QString &TFloatTexts::Text(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    TEntry &entry = FEntries[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
    if (!entry.filled || entry.bits != bits) {
        entry.bits = bits;
        entry.filled = true;
        entry.text = FFormat(value);
    }
    return entry.text;
}
