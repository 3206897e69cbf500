/*
 * Tests TReadingTable, an in-memory table of readings that hold a record number, a measured value,
 * a data group and a fixed set of text fields. The tests cover cutting text to a field size in
 * characters, appending and reading rows, and a group filter that limits the cursor. They also
 * cover lookup by record number and by field name. DisableControls and EnableControls hold back
 * signals to attached views and send one DataReset when the last detach is undone. A final test
 * checks that texts repeated across many rows still read back as each row's own.
 */
#include "ReadingTable.h"

#include <gtest/gtest.h>

namespace {

// Builds a row whose MeaValue is RecNo / 10 and whose first text is the unit. The static array
// keeps its other texts as default QStrings across calls, because only index 0 is written each
// time.
TReadingValues Reading(int recNo, int group, const QString &unit = QStringLiteral("m/s"))
{
    static QString texts[ReadingFields::TextCount];
    texts[0] = unit;
    TReadingValues values;
    values.RecNo = recNo;
    values.MeaValue = recNo / 10.0;
    values.DataGroupIndex = group;
    for (int i = 0; i < ReadingFields::TextCount; ++i)
        values.Texts[static_cast<std::size_t>(i)] = texts[i];
    return values;
}

// Sizes count characters, not UTF-16 units: "ab" plus four emoji is six characters though ten
// units long, and an emoji that would be the seventh character is dropped whole.
TEST(ReadingTable, TextIsCutToItsSizeInCharactersNeverInsideAPair)
{
    struct Case
    {
        QString text;
        int size;
        QString kept;
    } cases[] = {
            {QStringLiteral("abc"), 6, QStringLiteral("abc")},
            {QStringLiteral("abcdefgh"), 6, QStringLiteral("abcdef")},
            {QStringLiteral("123.45"), 5, QStringLiteral("123.4")},
            {QStringLiteral("ab😀😀😀😀😀"), 6, QStringLiteral("ab😀😀😀😀")},
            {QStringLiteral("abcde😀"), 6, QStringLiteral("abcde😀")},
            {QStringLiteral("abcdef😀"), 6, QStringLiteral("abcdef")},
            {QStringLiteral("风速风速风速风速"), 4, QStringLiteral("风速风速")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TReadingTable::CutToSize(c.text, c.size).toString(), c.kept) << qPrintable(c.text);
}

TEST(ReadingTable, AppendedRowBecomesCurrentAndKeepsItsFields)
{
    TReadingTable table;
    // A table whose data set was never created reads as empty, with zero records.
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(table.RecordCount(), 0);
    table.CreateDataSet();
    EXPECT_TRUE(table.IsEmpty());
    QString texts[] = {QStringLiteral("m/s"),       QStringLiteral("VEL"),     QStringLiteral("m2"),
                       QStringLiteral("23.5"),      QStringLiteral("\u00B0C"), QStringLiteral("12:00:01"),
                       QStringLiteral("2024-05-01")};
    TReadingValues values;
    values.RecNo = 1;
    values.MeaValue = 2.35;
    values.DataGroupIndex = 3;
    for (int i = 0; i < ReadingFields::TextCount; ++i)
        values.Texts[static_cast<std::size_t>(i)] = texts[i];
    table.Append(values);
    table.Append(Reading(2, 3, QStringLiteral("km/h")));
    EXPECT_EQ(table.RecordCount(), 2);
    // Each appended row becomes current, so after two appends the cursor is on row 1.
    EXPECT_EQ(table.CurrentRow(), 1);
    EXPECT_FALSE(table.IsEmpty());
    EXPECT_EQ(table.RecNo(0), 1);
    EXPECT_EQ(table.MeaValue(0), 2.35);
    EXPECT_EQ(table.DataGroupIndex(0), 3);
    for (int i = 0; i < ReadingFields::TextCount; ++i)
        EXPECT_EQ(table.Text(0, ReadingFields::FirstText + i).toString(), texts[i]);
    // Unit is the field of Texts[0].
    EXPECT_EQ(table.Text(1, ReadingFields::Unit).toString(), QStringLiteral("km/h"));

    table.EmptyDataSet();
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_TRUE(table.IsEmpty());
    // Emptying removes the rows but leaves the table open; only Close deactivates it, after which
    // Append throws.
    EXPECT_TRUE(table.Active());
    table.Close();
    EXPECT_FALSE(table.Active());
    EXPECT_THROW(table.Append(Reading(1, 0)), std::exception);
}

TEST(ReadingTable, CursorVisitsOnlyTheFilteredGroupAndLocateFindsRowsByRecNo)
{
    TReadingTable table;
    table.CreateDataSet();
    for (int i = 1; i <= 6; ++i)
        table.Append(Reading(i, i <= 2 ? 0 : 1, QStringLiteral("unit %1").arg(i)));
    // The cursor leaves row 0 for row 2, the first row of group 1, with four rows counted from
    // there.
    table.SetGroupFilter(1);
    EXPECT_EQ(table.CurrentRow(), 2);
    EXPECT_EQ(table.RemainingRecords(), 4);
    QList<int> visited;
    QStringList units;
    for (table.First(); !table.Eof(); table.Next()) {
        // First, Eof and Next walk only the rows that pass the filter.
        visited.append(table.FieldValue(ReadingFields::RecNo).toInt());
        // A text field's view holds what its value does; a number field has none.
        units.append(table.TextValue(ReadingFields::Unit).toString());
        EXPECT_EQ(units.last(), table.FieldValue(ReadingFields::Unit).toString());
        // RecNo is a number field, so its text view is empty.
        EXPECT_TRUE(table.TextValue(ReadingFields::RecNo).isEmpty());
    }
    EXPECT_EQ(visited, (QList<int>{3, 4, 5, 6}));
    EXPECT_EQ(units, (QStringList{"unit 3", "unit 4", "unit 5", "unit 6"}));
    EXPECT_FALSE(table.Locate(1)); // hidden by the filter
    table.ClearFilter();
    EXPECT_TRUE(table.Locate(1));
    EXPECT_EQ(table.CurrentRow(), 0);
    // A RecNo with no row fails and leaves the cursor where it was.
    EXPECT_FALSE(table.Locate(99));
    EXPECT_EQ(table.CurrentRow(), 0);
    // Field names match regardless of case, and an unknown name gives -1.
    EXPECT_EQ(table.FindField(QStringLiteral("datagroupindex")), ReadingFields::DataGroupIndex);
    EXPECT_EQ(table.FindField(QStringLiteral("Foo")), -1);
}

TEST(ReadingTable, DetachedControlsHearNothingUntilTheyAreAttachedAgain)
{
    TReadingTable table;
    table.CreateDataSet();
    int appended = 0;
    int reset = 0;
    QList<int> current;
    QObject::connect(&table, &TReadingTable::RowsAppended, [&appended] { ++appended; });
    QObject::connect(&table, &TReadingTable::DataReset, [&reset] { ++reset; });
    QObject::connect(&table, &TReadingTable::CurrentRowChanged, [&current](int row) { current.append(row); });
    table.Append(Reading(1, 0));
    EXPECT_EQ(appended, 1);
    appended = 0;
    current.clear();

    // Detaching nests: two calls need two EnableControls before the table reports again.
    table.DisableControls();
    table.DisableControls();
    for (int i = 2; i <= 50; ++i)
        table.Append(Reading(i, 0));
    // While detached, this moves the cursor to row 2.
    table.Locate(3);
    table.EnableControls();
    EXPECT_EQ(reset, 0); // still detached once
    table.EnableControls();
    EXPECT_EQ(appended, 0);
    // Reattaching sends no RowsAppended for the 49 rows, one DataReset, and a single
    // CurrentRowChanged with the row the cursor ended on.
    EXPECT_EQ(reset, 1);
    EXPECT_EQ(current, QList<int>{2});

    // Moving the cursor alone reads nothing anew.
    reset = 0;
    table.DisableControls();
    table.First();
    table.EnableControls();
    // A detach that only moved the cursor ends without a reset.
    EXPECT_EQ(reset, 0);
}

TEST(ReadingTable, RowsShareTheirRepeatedTexts)
{
    TReadingTable table;
    table.CreateDataSet();
    for (int i = 1; i <= 10000; ++i)
        table.Append(Reading(i, 0, i % 2 ? QStringLiteral("m/s") : QStringLiteral("ft/m")));
    // Odd RecNos get "m/s", so even rows read "m/s" and odd rows "ft/m".
    for (int row : {0, 1, 9998, 9999})
        EXPECT_EQ(table.Text(row, ReadingFields::Unit).toString(),
                  row % 2 ? QStringLiteral("ft/m") : QStringLiteral("m/s"));

    // Texts that come back in the order they first came, then out of it,
    // and their neighbours' prefixes and extensions.
    const QStringList units = {"a", "b", "c", "d", "b", "c", "d", "a", "c", "b", "", "c", "cc", "c", ""};
    // The units repeat in first-seen order, then out of it, and include the empty text and "c"
    // next to its extension "cc"; every row must still read back its own unit.
    TReadingTable again;
    again.CreateDataSet();
    for (int i = 0; i < units.size(); ++i)
        again.Append(Reading(i + 1, 0, units[i]));
    for (int row = 0; row < units.size(); ++row)
        EXPECT_EQ(again.Text(row, ReadingFields::Unit).toString(), units[row]) << row;
}

} // namespace
