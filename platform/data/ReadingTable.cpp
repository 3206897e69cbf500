/*
 * Holds reading rows in memory in fixed-size blocks, with the text fields stored as ids into a
 * string pool. It works as a cursor-style dataset: FCurrent, FEof and an optional group filter
 * drive First, Next, Locate and RemainingRecords. Changes go out as DataReset, RowsAppended and
 * CurrentRowChanged. While DisableControls is in force they only set pending flags, and the
 * outermost EnableControls sends them once.
 */
#include "ReadingTable.h"

#include "Exception.h"

#include <limits>

namespace {

struct TFieldDef
{
    const char *name;
    TFieldType type;
    int size;
};

// Each field's name, type and, for text fields, the most characters stored; Append cuts texts to
// this size.
constexpr TFieldDef kFields[ReadingFields::Count] = {
        {"RecNo", TFieldType::Integer, 0},   {"MeaValue", TFieldType::Float, 0},
        {"Unit", TFieldType::String, 6},     {"Mode", TFieldType::String, 6},
        {"Area", TFieldType::String, 6},     {"Temperature", TFieldType::String, 5},
        {"TempUnit", TFieldType::String, 4}, {"Time", TFieldType::String, 8},
        {"Date", TFieldType::String, 10},    {"DataGroupIndex", TFieldType::Integer, 0},
};

// Compares two names ignoring the case of ASCII letters only; other characters must match exactly.
bool SameAsciiName(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'a' && x <= u'z')
            x = static_cast<char16_t>(x - 32);
        if (y >= u'a' && y <= u'z')
            y = static_cast<char16_t>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// Fixes how many bytes each row spends on its text ids.
static_assert(sizeof(std::array<TStringPool::TId, ReadingFields::TextCount>) == 28);

TReadingTable::TReadingTable(QObject *parent) : QObject(parent)
{
    for (int i = 0; i < ReadingFields::Count; ++i)
        FFields[static_cast<std::size_t>(i)] = {FieldName(i), FieldName(i), FieldType(i), true};
}

TReadingTable::~TReadingTable() = default;

QString TReadingTable::FieldName(int field)
{
    return QString::fromLatin1(kFields[field].name);
}

TFieldType TReadingTable::FieldType(int field)
{
    return kFields[field].type;
}

int TReadingTable::FieldSize(int field)
{
    return kFields[field].size;
}

QStringView TReadingTable::CutToSize(QStringView text, int size)
{
    // Fewer UTF-16 units than size means fewer characters too, so the text is kept as it is.
    if (text.size() <= size)
        return text;
    qsizetype end = 0;
    for (int characters = 0; characters < size && end < text.size(); ++characters) {
        // A surrogate pair counts as one character: with size 6, "ab😀cdefg" keeps a, b, the pair,
        // c, d and e, which is 7 units.
        const bool pair =
                text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

void TReadingTable::CreateDataSet()
{
    Close();
    FActive = true;
    RowsChanged();
}

void TReadingTable::DropRows()
{
    FBlocks.clear();
    // Clearing alone keeps the block pointers' storage; shrinking hands it back.
    FBlocks.shrink_to_fit();
    FPool.Clear();
    FLastTexts = {};
    FCount = 0;
    FCurrent = -1;
    FEof = true;
}

void TReadingTable::Close()
{
    DropRows();
    FFiltered = false;
    const bool wasActive = FActive;
    FActive = false;
    // Closing an inactive table sends nothing.
    if (wasActive)
        RowsChanged();
}

void TReadingTable::Append(const TReadingValues &values)
{
    if (!FActive)
        throw Exception(QStringLiteral("Dataset not in edit or insert mode"));
    if (FCount == std::numeric_limits<int>::max())
        throw Exception(QStringLiteral("The table holds as many rows as it can"));
    // A row's index is split into its block and its place in that block; a new block is made only
    // when the count reaches the next one.
    const auto block = static_cast<std::size_t>(FCount >> kBlockShift);
    if (block == FBlocks.size())
        FBlocks.emplace_back(new TRow[kBlockSize]); // left uninitialised: pages are touched as rows arrive
    TRow &row = FBlocks[block][FCount & (kBlockSize - 1)];
    row.RecNo = values.RecNo;
    row.DataGroupIndex = values.DataGroupIndex;
    row.MeaValue = values.MeaValue;
    for (std::size_t i = 0; i < row.Texts.size(); ++i) {
        const QStringView text = CutToSize(values.Texts[i], kFields[ReadingFields::FirstText + i].size);
        // Neighbouring rows mostly repeat their unit, mode and date, or
        // bring the text that came after the last one when it was new (the
        // next second of a day already read).
        TStringPool::TId &last = FLastTexts[i];
        if (!FPool.Holds(last, text))
            last = FPool.Holds(last + 1, text) ? last + 1 : FPool.Intern(text);
        row.Texts[i] = last;
    }
    FCurrent = FCount++;
    FEof = false;
    // While controls are disabled, no per-row signals are sent; a full reset and the current row
    // are sent once they are enabled again.
    if (FDisableCount > 0) {
        FResetPending = true;
        FCurrentPending = true;
        return;
    }
    Q_EMIT RowsAppended(FCurrent, FCurrent);
    Q_EMIT CurrentRowChanged(FCurrent);
}

void TReadingTable::EmptyDataSet()
{
    if (!FActive)
        return;
    DropRows();
    RowsChanged();
}

void TReadingTable::SetCurrentRow(int row)
{
    // Rows out of range and the current row itself are ignored, and no signal is sent.
    if (row < 0 || row >= RecordCount() || row == FCurrent)
        return;
    FCurrent = row;
    FEof = false;
    CurrentMoved();
}

bool TReadingTable::Locate(int recNo)
{
    if (!FActive)
        return false;
    // Rows are numbered from 1 in order, so the row is found at once; a
    // table filled otherwise is searched.
    int found = -1;
    // A row is taken only when it also passes the group filter.
    if (recNo >= 1 && recNo <= FCount && At(recNo - 1).RecNo == recNo && Matches(recNo - 1)) {
        found = recNo - 1;
    } else {
        for (int row = 0; row < FCount && found < 0; ++row) {
            if (At(row).RecNo == recNo && Matches(row))
                found = row;
        }
    }
    if (found < 0)
        return false;
    FEof = false;
    if (found != FCurrent) {
        FCurrent = found;
        CurrentMoved();
    }
    return true;
}

void TReadingTable::SetGroupFilter(int group)
{
    FFiltered = true;
    FFilterGroup = group;
    // Moving to the first matching row sets FEof when the group has none, and then the current row
    // stays where it was.
    First();
}

void TReadingTable::ClearFilter()
{
    // The current row is kept; later navigation just sees every row again.
    FFiltered = false;
}

TFieldInfo TReadingTable::Field(int index) const
{
    return FFields[static_cast<std::size_t>(index)];
}

int TReadingTable::FindField(const QString &fieldName) const
{
    for (int i = 0; i < ReadingFields::Count; ++i) {
        // Names match regardless of ASCII case, so "recno" finds RecNo.
        if (SameAsciiName(FFields[static_cast<std::size_t>(i)].FieldName, fieldName))
            return i;
    }
    return -1;
}

void TReadingTable::SetFieldDisplayLabel(int field, const QString &label)
{
    FFields[static_cast<std::size_t>(field)].DisplayLabel = label;
}

void TReadingTable::SetFieldVisible(int field, bool visible)
{
    FFields[static_cast<std::size_t>(field)].Visible = visible;
}

int TReadingTable::NextMatching(int from) const
{
    if (!FActive)
        return -1;
    for (int row = from; row < FCount; ++row) {
        if (Matches(row))
            return row;
    }
    return -1;
}

void TReadingTable::First()
{
    const int row = NextMatching(0);
    // When no row matches, FEof is set and FCurrent is left alone.
    FEof = row < 0;
    if (row >= 0 && row != FCurrent) {
        FCurrent = row;
        CurrentMoved();
    }
}

void TReadingTable::Next()
{
    if (FEof)
        return;
    const int row = NextMatching(FCurrent + 1);
    if (row < 0) {
        FEof = true;
        return;
    }
    FCurrent = row;
    CurrentMoved();
}

long long TReadingTable::RemainingRecords() const
{
    if (FEof || FCurrent < 0)
        return 0;
    // Unfiltered, the current row counts too: 10 rows with current row 3 leave 7.
    if (!FFiltered)
        return FCount - FCurrent;
    long long count = 0;
    for (int row = FCurrent; row < FCount; ++row)
        count += Matches(row) ? 1 : 0;
    return count;
}

QVariant TReadingTable::FieldValue(int index) const
{
    if (FCurrent < 0)
        return QVariant();
    switch (index) {
    case ReadingFields::RecNo:
        return At(FCurrent).RecNo;
    case ReadingFields::MeaValue:
        return At(FCurrent).MeaValue;
    case ReadingFields::DataGroupIndex:
        return At(FCurrent).DataGroupIndex;
    default:
        // Rows repeat their texts: each is made once and shared.
        return FPool.Text(At(FCurrent).Texts[static_cast<std::size_t>(ReadingFields::TextIndex(index))]);
    }
}

QStringView TReadingTable::TextValue(int index) const
{
    if (FCurrent < 0 || index < ReadingFields::FirstText ||
        index >= ReadingFields::FirstText + ReadingFields::TextCount)
        return {};
    return Text(FCurrent, index);
}

void TReadingTable::GotoBookmark(TBookmark bookmark)
{
    // Bookmarks outside the rows held are ignored.
    if (bookmark < 0 || bookmark >= FCount)
        return;
    FEof = false;
    if (bookmark != FCurrent) {
        FCurrent = static_cast<int>(bookmark);
        CurrentMoved();
    }
}

void TReadingTable::DisableControls()
{
    ++FDisableCount;
}

void TReadingTable::EnableControls()
{
    // Calls nest: only the call that brings the count back to zero sends anything, and extra calls
    // at zero do nothing.
    if (FDisableCount == 0 || --FDisableCount > 0)
        return;
    // The reset goes first, so that views know every row before they are told of the current one.
    if (std::exchange(FResetPending, false))
        Q_EMIT DataReset();
    if (std::exchange(FCurrentPending, false))
        Q_EMIT CurrentRowChanged(FCurrent);
}

void TReadingTable::RowsChanged()
{
    if (FDisableCount > 0) {
        FResetPending = true;
        FCurrentPending = true;
        return;
    }
    Q_EMIT DataReset();
    Q_EMIT CurrentRowChanged(FCurrent);
}

void TReadingTable::CurrentMoved()
{
    if (FDisableCount > 0) {
        FCurrentPending = true;
        return;
    }
    Q_EMIT CurrentRowChanged(FCurrent);
}
