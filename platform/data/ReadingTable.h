#pragma once

#include "DataSet.h"
#include "StringPool.h"

#include <QObject>
#include <QStringView>

#include <array>
#include <memory>
#include <vector>

// The ten fields of a reading, in table order.
namespace ReadingFields {
enum TReadingField : int {
    RecNo,
    MeaValue,
    Unit,
    Mode,
    Area,
    Temperature,
    TempUnit,
    Time,
    Date,
    DataGroupIndex
};
constexpr int Count = 10;
// The text fields are Unit to Date; TextIndex(Unit) is 0.
constexpr int FirstText = Unit;
constexpr int TextCount = 7;
constexpr int TextIndex(int field)
{
    return field - FirstText;
}
} // namespace ReadingFields

// One reading to append. The texts are only looked at during the append.
struct TReadingValues
{
    int RecNo = 0;
    double MeaValue = 0;
    // Unit, Mode, Area, Temperature, TempUnit, Time, Date.
    std::array<QStringView, ReadingFields::TextCount> Texts;
    int DataGroupIndex = 0;
};

// The in-memory table of readings behind a data view: the ten fields of a
// reading, rows in the order they were appended, a current row, a filter by
// data group and a cursor for the generic routines. A text longer than its
// field is cut to the field's size, counted in characters (a character
// outside the basic plane is never cut in half). Rows are kept compact,
// 48 bytes each, their texts shared through a pool: an opened file may hold a
// million readings.
class TReadingTable : public QObject, public TDataSet
{
    Q_OBJECT

public:
    explicit TReadingTable(QObject *parent = nullptr);
    ~TReadingTable() override;

    static QString FieldName(int field);
    static TFieldType FieldType(int field);
    // Size of a text field in characters; 0 for the number fields.
    static int FieldSize(int field);
    // The text as a field of that many characters keeps it.
    static QStringView CutToSize(QStringView text, int size);

    // Opens the table empty; Close drops every row.
    void CreateDataSet();
    void Close();
    bool Active() const override { return FActive; }
    // Rows in the table, whatever the filter; 0 when closed.
    int RecordCount() const { return FActive ? FCount : 0; }
    // True for a closed table or one without a current row.
    bool IsEmpty() const { return !FActive || FCurrent < 0; }

    // Appends and posts a row, which becomes the current row.
    void Append(const TReadingValues &values);
    // Removes every row.
    void EmptyDataSet();

    // Row access by position (0 .. RecordCount() - 1).
    int RecNo(int row) const { return At(row).RecNo; }
    double MeaValue(int row) const { return At(row).MeaValue; }
    int DataGroupIndex(int row) const { return At(row).DataGroupIndex; }
    // A text field (Unit .. Date) of a row; valid until the table changes.
    QStringView Text(int row, int field) const
    {
        return FPool.View(At(row).Texts[static_cast<std::size_t>(ReadingFields::TextIndex(field))]);
    }

    // The current row's position, -1 when there is none.
    int CurrentRow() const { return FCurrent; }
    void SetCurrentRow(int row);
    // Makes the row with that RecNo current; false when there is none.
    bool Locate(int recNo);

    // Only rows of that group reach the cursor while the filter is on.
    void SetGroupFilter(int group);
    void ClearFilter();
    bool Filtered() const { return FFiltered; }

    bool ControlsDisabled() const { return FDisableCount > 0; }

    // TDataSet
    int FieldCount() const override { return ReadingFields::Count; }
    TFieldInfo Field(int index) const override;
    int FindField(const QString &fieldName) const override;
    void First() override;
    void Next() override;
    bool Eof() const override { return FEof; }
    long long RemainingRecords() const override;
    QVariant FieldValue(int index) const override;
    QStringView TextValue(int index) const override;
    TBookmark GetBookmark() const override { return FCurrent; }
    void GotoBookmark(TBookmark bookmark) override;
    void DisableControls() override;
    void EnableControls() override;
    // Display label and visibility of a field, as the generic routines see it.
    void SetFieldDisplayLabel(int field, const QString &label);
    void SetFieldVisible(int field, bool visible);

Q_SIGNALS:
    // Rows first .. last were appended (not while the controls are disabled).
    void RowsAppended(int first, int last);
    // The rows changed in another way, or while the controls were disabled:
    // whoever shows them reads them anew.
    void DataReset();
    // The current row moved (not while the controls are disabled).
    void CurrentRowChanged(int row);

private:
    struct TRow
    {
        int RecNo;
        int DataGroupIndex;
        double MeaValue;
        std::array<TStringPool::TId, ReadingFields::TextCount> Texts;
    };
    static constexpr int kBlockShift = 12;
    static constexpr int kBlockSize = 1 << kBlockShift;

    const TRow &At(int row) const
    {
        return FBlocks[static_cast<std::size_t>(row >> kBlockShift)][row & (kBlockSize - 1)];
    }
    bool Matches(int row) const { return !FFiltered || At(row).DataGroupIndex == FFilterGroup; }
    int NextMatching(int from) const;
    void DropRows();
    void RowsChanged();
    void CurrentMoved();

    std::vector<std::unique_ptr<TRow[]>> FBlocks;
    TStringPool FPool;
    std::array<TStringPool::TId, ReadingFields::TextCount> FLastTexts{};
    std::array<TFieldInfo, ReadingFields::Count> FFields;
    int FCount = 0;
    int FCurrent = -1;
    bool FActive = false;
    bool FEof = true;
    bool FFiltered = false;
    int FFilterGroup = 0;
    int FDisableCount = 0;
    bool FResetPending = false;
    bool FCurrentPending = false;
};
