/*
 * Formats doubles and keeps each text under the value's bit pattern. Text hashes the bits into a
 * power-of-two slot table and probes linearly until it finds a match or a free slot, formatting
 * only on a miss. A miss appends an entry and stores its number plus one in the slot. Once
 * KeptValues entries exist, the text goes to FOther and is not kept.
 */
#include "uFloatTexts.h"

#include <cstring>

namespace {

constexpr std::size_t kInitialSlots = 256;

// The bits mixed so that values close to each other (which differ in their
// low mantissa bits) spread over the table.
std::size_t Slot(quint64 bits, std::size_t mask)
{
    bits ^= bits >> 33;
    bits *= 0xFF51AFD7ED558CCDull;
    bits ^= bits >> 33;
    return static_cast<std::size_t>(bits) & mask;
}

} // namespace

TFloatTexts::TFloatTexts(TFormat format) : FFormat(format), FSlots(kInitialSlots, 0) { }

const QString &TFloatTexts::Text(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const std::size_t mask = FSlots.size() - 1;
    std::size_t slot = Slot(bits, mask);
    // The probe always ends at a free slot, because Grow keeps the table at most half full.
    for (; FSlots[slot] != 0; slot = (slot + 1) & mask) {
        TEntry &entry = FEntries[FSlots[slot] - 1];
        if (entry.bits == bits)
            return entry.text;
    }
    if (FEntries.size() >= KeptValues) {
        FOther = FFormat(value);
        return FOther;
    }
    FEntries.push_back({bits, FFormat(value)});
    FSlots[slot] = static_cast<std::uint32_t>(FEntries.size());
    if (FEntries.size() * 2 > FSlots.size())
        Grow();
    return FEntries.back().text;
}

void TFloatTexts::Grow()
{
    // Doubling keeps the size a power of two, so size - 1 stays a valid mask. Every entry is
    // placed again under the new mask.
    std::vector<std::uint32_t> grown(FSlots.size() * 2, 0);
    const std::size_t mask = grown.size() - 1;
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        std::size_t slot = Slot(FEntries[i].bits, mask);
        while (grown[slot] != 0)
            slot = (slot + 1) & mask;
        grown[slot] = static_cast<std::uint32_t>(i + 1);
    }
    FSlots.swap(grown);
}
