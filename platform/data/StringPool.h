#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <cstring>
#include <vector>

// Texts stored once each and handed out by number. The readings of a table
// share few distinct units, modes, areas and dates, so a row keeps numbers
// instead of strings. Number 0 is the empty text. Texts are never removed
// one by one; Clear forgets them all.
class TStringPool
{
public:
    using TId = std::uint32_t;

    TStringPool();

    // The number of the text, adding it when it is new.
    TId Intern(QStringView text);
    QStringView View(TId id) const
    {
        return QStringView(FChars.data() + FOffsets[id], FOffsets[id + 1] - FOffsets[id]);
    }
    // True when the number is held and stands for that text.
    bool Holds(TId id, QStringView text) const
    {
        if (static_cast<std::size_t>(id) + 1 >= FOffsets.size())
            return false;
        const std::uint32_t begin = FOffsets[id];
        return FOffsets[id + 1] - begin == static_cast<std::size_t>(text.size()) &&
               Same(FChars.data() + begin, text.utf16(), text.size());
    }
    // The text as a QString, made on first demand and shared from then on.
    const QString &Text(TId id) const;
    // Distinct texts held, the empty one included.
    std::size_t Count() const { return FOffsets.size() - 1; }
    void Clear();

private:
    static std::uint32_t Hash(QStringView text);
    // Compares in line, four characters at a time and the last four
    // overlapping: the texts are a few characters long, shorter than a call
    // to memcmp takes, and a loop per character mispredicts its end.
    static bool Same(const char16_t *a, const char16_t *b, qsizetype size)
    {
        if (size < 4) {
            for (qsizetype i = 0; i < size; ++i) {
                if (a[i] != b[i])
                    return false;
            }
            return true;
        }
        for (qsizetype i = 0; i + 4 < size; i += 4) {
            if (Four(a + i) != Four(b + i))
                return false;
        }
        return Four(a + size - 4) == Four(b + size - 4);
    }
    static std::uint64_t Four(const char16_t *text)
    {
        std::uint64_t units;
        std::memcpy(&units, text, sizeof units);
        return units;
    }
    void Grow();

    std::vector<char16_t> FChars;
    std::vector<std::uint32_t> FOffsets; // text i is FChars[FOffsets[i] .. FOffsets[i + 1])
    std::vector<TId> FSlots; // open addressing; 0 marks a free slot (the empty text is never hashed)
    mutable std::vector<QString> FTexts; // by number, as far as asked for
};
