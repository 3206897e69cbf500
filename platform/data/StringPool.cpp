/*
 * Interns texts into one UTF-16 character array, with FOffsets giving each number's range and the
 * open-addressed table FSlots leading from a text's hash to its number. Intern finds a text by
 * hash and linear probe and appends it when it is new, and Grow doubles the table once it is over
 * half full. Text builds a QString for a number only when one is first asked for. The constructor
 * runs Clear so that the pool is usable from the start.
 */
#include "StringPool.h"

#include "Exception.h"

#include <algorithm>
#include <limits>

namespace {
constexpr std::size_t kInitialSlots = 64;
}

TStringPool::TStringPool()
{
    Clear();
}

void TStringPool::Clear()
{
    FChars.clear();
    FChars.shrink_to_fit();
    // Two offsets make number 0 the empty text, so the next new text gets number 1.
    FOffsets.assign({0, 0});
    FOffsets.shrink_to_fit();
    // The slot count stays a power of two (64, then doubled by Grow), so a mask can take the place
    // of a modulo.
    FSlots.assign(kInitialSlots, 0);
    FSlots.shrink_to_fit();
    FTexts.clear();
    FTexts.shrink_to_fit();
}

const QString &TStringPool::Text(TId id) const
{
    // FTexts grows to at least id + 1 and at least doubles, so numbers interned after an earlier
    // call still find a place. Number 0 stays a null QString.
    if (id >= FTexts.size())
        FTexts.resize(std::max<std::size_t>(id + 1, FTexts.size() * 2));
    QString &text = FTexts[id];
    if (text.isNull() && id != 0)
        text = View(id).toString();
    return text;
}

std::uint32_t TStringPool::Hash(QStringView text)
{
    // FNV-1a over the UTF-16 units: short texts, few collisions.
    std::uint32_t hash = 2166136261u;
    for (const QChar c : text) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return hash;
}

TStringPool::TId TStringPool::Intern(QStringView text)
{
    if (text.isEmpty())
        return 0;
    const std::size_t mask = FSlots.size() - 1;
    std::size_t slot = Hash(text) & mask;
    const auto size = static_cast<std::size_t>(text.size());
    for (;; slot = (slot + 1) & mask) {
        const TId id = FSlots[slot];
        if (id == 0)
            break;
        const std::uint32_t begin = FOffsets[id];
        // A hit needs the same length before any characters are compared.
        if (FOffsets[id + 1] - begin == size && Same(FChars.data() + begin, text.utf16(), text.size()))
            return id;
    }
    if (FChars.size() + size > std::numeric_limits<std::uint32_t>::max())
        throw Exception(QStringLiteral("Too many different texts in one table"));
    // The new number is the count before it: the first text after Clear gets 1, and a
    // two-character text makes FOffsets {0, 0, 2}.
    const auto id = static_cast<TId>(FOffsets.size() - 1);
    FChars.insert(FChars.end(), text.utf16(), text.utf16() + size);
    FOffsets.push_back(static_cast<std::uint32_t>(FChars.size()));
    FSlots[slot] = id;
    // At most half full, so that probes stay short.
    if (Count() * 2 > FSlots.size())
        Grow();
    return id;
}

void TStringPool::Grow()
{
    std::vector<TId> grown(FSlots.size() * 2, 0);
    const std::size_t mask = grown.size() - 1;
    // All held texts differ, so rehashing only probes for a free slot and never compares texts.
    for (TId id = 1; id < Count(); ++id) {
        std::size_t slot = Hash(View(id)) & mask;
        while (grown[slot] != 0)
            slot = (slot + 1) & mask;
        grown[slot] = id;
    }
    FSlots.swap(grown);
}
