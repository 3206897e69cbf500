#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// Texts of floating-point values with the texts of the values met so far
// kept: readings repeat few values, and formatting a number is the dearest
// part of writing a row out. Up to KeptValues values are kept; the text of
// any other is made each time it is asked for.
class TFloatTexts
{
public:
    using TFormat = QString (*)(double value);
    static constexpr std::size_t KeptValues = 16384;

    explicit TFloatTexts(TFormat format);
    // The value's text as the format makes it; valid until the next call.
    const QString &Text(double value);

private:
    struct TEntry
    {
        quint64 bits;
        QString text;
    };
    void Grow();

    TFormat FFormat;
    std::vector<TEntry> FEntries;
    // Open addressing over the values' bits: entry number + 1, 0 for a free
    // slot; at most half full.
    std::vector<std::uint32_t> FSlots;
    QString FOther; // the text of a value beyond those kept
};
