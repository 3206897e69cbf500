/*
 * Tests the export of readings to a sheet and to an .xls file. The ExportTable fixture builds a
 * three-row table in memory, and Exported passes an option string to ExportDataSetToWorkbook and
 * returns the first sheet. These tests cover which columns and rows are chosen, caption formatting
 * and the locale's decimal separator. TCodePageSheet and THugeDataSet stand in for a sheet that
 * loses characters and for a data set that is too large. The Export fixture (DataViewTest)
 * supplies a view, scripted dialogs and temporary paths for the file, dialog and failure tests.
 */
#include "../platform/data/CommaNumbers.h"
#include "../platform/data/ZipReader.h"
#include "DataViewTest.h"
#include "Exception.h"
#include "FileSizeLimit.h"
#include "ReadingTable.h"
#include "Workbook.h"
#include "uExportXlsUtils.h"

#include <gtest/gtest.h>

namespace {

using Export = DataViewTest;
using MessageBoxFlags::IDNO;
using MessageBoxFlags::IDYES;

// Collects one sheet row as texts, reading ColumnCount(row) columns, so the list is only as long
// as the sheet reports for that row.
QStringList Row(const TWorksheet &sheet, int row)
{
    QStringList texts;
    for (int column = 0; column < sheet.ColumnCount(row); ++column)
        texts.append(sheet.Text(column, row));
    return texts;
}

// A table of three readings in groups 0 and 1, the second one current.
class ExportTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Opens the table. Without it the table stays closed, and the closed-table test shows that
        // export then refuses.
        table.CreateDataSet();
        Append(1, 2.35, QStringLiteral("23.5"), QStringLiteral("\u00B0C"), 0);
        Append(2, 3.5, QString(), QString(), 1);
        Append(3, 0.5, QStringLiteral("74.3"), QStringLiteral("\u00B0F"), 1);
        // Makes RecNo 2 current. The default export starts at the current row, so only records 2
        // and 3 appear below the header.
        table.Locate(2);
    }

    // Keeps every row's texts in `texts` and fills Texts from that same list, in the order Unit,
    // Mode, Area, Temperature, TempUnit, Time, Date. The time is built from recNo, so record 2
    // gets "12:00:02".
    void Append(int recNo, double value, const QString &temperature, const QString &tempUnit, int group)
    {
        texts.append({QStringLiteral("m/s"), QStringLiteral("VEL"), QStringLiteral("m2"), temperature,
                      tempUnit, QStringLiteral("12:00:0%1").arg(recNo), QStringLiteral("2024-05-01")});
        TReadingValues values;
        values.RecNo = recNo;
        values.MeaValue = value;
        values.DataGroupIndex = group;
        for (int i = 0; i < ReadingFields::TextCount; ++i)
            values.Texts[static_cast<std::size_t>(i)] = texts.last()[i];
        table.Append(values);
    }

    TWorksheet &Exported(const QString &options)
    {
        // EXPECT rather than ASSERT, so a failed export still returns sheet 0 and the caller's
        // checks report what is missing.
        EXPECT_TRUE(uExportXlsUtils::ExportDataSetToWorkbook(table, options, workbook));
        return workbook.Sheet(0);
    }

    QList<QStringList> texts;
    TReadingTable table;
    TWorkbook workbook;
};

TEST_F(ExportTable, VisibleFieldsFromTheCurrentRowUnderBoldFilledBorderedCaptions)
{
    // An empty option string exports the visible fields, captioned with their names, from the
    // current row to the end.
    const TWorksheet &sheet = Exported(QString());
    EXPECT_EQ(Row(sheet, 0), (QStringList{"RecNo", "MeaValue", "Unit", "Mode", "Area", "Temperature",
                                          "TempUnit", "Time", "Date", "DataGroupIndex"}));
    EXPECT_EQ(Row(sheet, 1),
              (QStringList{"2", "3.5", "m/s", "VEL", "m2", "", "", "12:00:02", "2024-05-01", "1"}));
    EXPECT_EQ(Row(sheet, 2), (QStringList{"3", "0.5", "m/s", "VEL", "m2", "74.3", "\u00B0F", "12:00:03",
                                          "2024-05-01", "1"}));
    EXPECT_EQ(sheet.RowCount(), 3);
    // Every caption cell must be bold, bordered on all sides and filled grey. Data cells must be
    // bordered but neither bold nor filled.
    for (int column = 0; column < 10; ++column) {
        const TWorksheet::TCell *header = sheet.Cell(column, 0);
        EXPECT_TRUE(header->Bold);
        EXPECT_EQ(header->Borders, beAll);
        EXPECT_TRUE(header->Filled);
        // Only the low 24 colour bits are compared, so whatever the fill carries above them does
        // not matter.
        EXPECT_EQ(header->Fill & 0xFFFFFF, 0xC0C0C0u);
        for (int row = 1; row < 3; ++row) {
            const TWorksheet::TCell *cell = sheet.Cell(column, row);
            EXPECT_EQ(cell->Borders, beAll); // empty cells too
            EXPECT_FALSE(cell->Bold);
            EXPECT_FALSE(cell->Filled);
        }
    }
    EXPECT_EQ(sheet.Cell(10, 0), nullptr); // the fill covers exactly the captions
    // After the export the table is back on the row that was current before it, and its controls
    // are enabled again.
    EXPECT_EQ(table.CurrentRow(), 1);
    EXPECT_FALSE(table.ControlsDisabled());
}

TEST_F(ExportTable, OptionsChooseColumnsAndRows)
{
    // Hiding DataGroupIndex shows that an empty field list drops hidden fields, while
    // ExportAllField and an explicit name bring them back.
    table.SetFieldVisible(ReadingFields::DataGroupIndex, false);
    const struct
    {
        QString options;
        QStringList header;
        QString firstRecNo;
    } cases[] = {
            {QStringLiteral("Fields=RecNo:No.,MeaValue,Foo:Bar"), {"No.", "MeaValue"}, "2"},
            {QStringLiteral("Fields=MeaValue,MeaValue:Value"), {"MeaValue"}, ""},
            {QStringLiteral("fields=datagroupindex:Group;exportalldata"), {"Group"}, ""},
            {QStringLiteral("Fields="),
             {"RecNo", "MeaValue", "Unit", "Mode", "Area", "Temperature", "TempUnit", "Time", "Date"},
             "2"},
            {QStringLiteral("ExportAllField;ExportAllData"),
             {"RecNo", "MeaValue", "Unit", "Mode", "Area", "Temperature", "TempUnit", "Time", "Date",
              "DataGroupIndex"},
             "1"},
    };
    for (const auto &c : cases) {
        // A fresh workbook for each case, so no sheet is left over from the previous case.
        TWorkbook fresh;
        // Moves back to RecNo 2 before each case, so every case starts from the same current row.
        table.Locate(2);
        ASSERT_TRUE(uExportXlsUtils::ExportDataSetToWorkbook(table, c.options, fresh))
                << qPrintable(c.options);
        EXPECT_EQ(Row(fresh.Sheet(0), 0), c.header) << qPrintable(c.options);
        if (!c.firstRecNo.isEmpty()) {
            EXPECT_EQ(fresh.Sheet(0).Text(0, 1), c.firstRecNo) << qPrintable(c.options);
        }
    }
    TWorkbook none;
    // A field list that names no known field exports nothing and returns false.
    EXPECT_FALSE(uExportXlsUtils::ExportDataSetToWorkbook(table, QStringLiteral("Fields=Foo"), none));
}

TEST_F(ExportTable, MeasuredValueUsesTheLocalesDecimalSeparator)
{
    // Sets a decimal comma and a point as thousands separator for this scope. Record 1's value
    // 2.35 must then be written as "2,35" in column 1, row 1.
    const TLocaleSeparators locale(QStringLiteral(","), QStringLiteral("."));
    table.First();
    EXPECT_EQ(Exported(QString()).Text(1, 1), QStringLiteral("2,35"));
}

TEST_F(ExportTable, UnderADecimalCommaLocaleTheValueKeepsItsCommaAndThePackageItsPoints)
{
    const TLocaleSeparators locale(QStringLiteral(","), QStringLiteral("."));
    // Also tries to give the C library a decimal comma. If that fails, the test is skipped,
    // because it has nothing to check.
    const TCommaNumbers comma;
    if (!TCommaNumbers::Active())
        GTEST_SKIP() << "the C library cannot be given a decimal comma here";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("readings.xls"));
    table.First();
    ASSERT_TRUE(uExportXlsUtils::ExportDataSetToXls(&table, file, QString()));
    const QMap<QString, QByteArray> parts = ReadZip(file);
    int checked = 0;
    // CommaNumbersIn reports numbers in the package parts written with a comma. There must be none
    // among more than 20 numbers checked, while the cell text itself keeps "2,35".
    const QStringList faults = CommaNumbersIn(parts, checked);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
    EXPECT_GT(checked, 20);
    EXPECT_TRUE(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")).contains("<t>2,35</t>"));
    // The export must leave the C library's decimal comma in place.
    EXPECT_TRUE(TCommaNumbers::Active());
}

// A sheet that keeps only the characters of a single-byte code page, as a
// workbook component without Unicode would.
class TCodePageSheet : public TSheetCells
{
public:
    // Each write keeps ASCII and, if degree is set, the degree sign, and turns every other
    // character into '?'. Text returns the last write whatever the cell, and FWrites counts the
    // attempts.
    explicit TCodePageSheet(bool degree) : FDegree(degree) { }
    void SetText(int, int, const QString &text) override
    {
        FText.clear();
        for (const QChar c : text)
            FText += c.unicode() < 0x80 || (FDegree && c == u'\u00B0') ? c : QChar(u'?');
        ++FWrites;
    }
    QString Text(int, int) const override { return FText; }
    QString FText;
    int FWrites = 0;

private:
    bool FDegree;
};

TEST(ExportCells, TemperatureUnitThatDoesNotReadBackFallsBackToAnotherForm)
{
    const struct
    {
        bool degree;
        QString written;
        QString kept;
        int writes;
    } cases[] = {
            {true, QStringLiteral("\u00B0C"), QStringLiteral("\u00B0C"), 1},
            {true, QStringLiteral("\u2103"), QStringLiteral("\u00B0C"), 2},
            {true, QStringLiteral("\u2109"), QStringLiteral("\u00B0F"), 2},
            {false, QStringLiteral("\u00B0C"), QStringLiteral("C"), 3},
            {false, QStringLiteral("\u2109"), QStringLiteral("F"), 3},
            {false, QStringLiteral("\u00B0x"), QStringLiteral("?x"), 1},
            {false, QStringLiteral("m/s"), QStringLiteral("m/s"), 1},
    };
    for (const auto &c : cases) {
        TCodePageSheet sheet(c.degree);
        uExportXlsUtils::WriteCellText(sheet, 0, 0, c.written);
        EXPECT_EQ(sheet.FText, c.kept) << qPrintable(c.written);
        EXPECT_EQ(sheet.FWrites, c.writes) << qPrintable(c.written);
    }
    // A real worksheet keeps the degree sign on the first write.
    TWorksheet unicode;
    uExportXlsUtils::WriteCellText(unicode, 0, 0, QStringLiteral("\u00B0F"));
    EXPECT_EQ(unicode.Text(0, 0), QStringLiteral("\u00B0F"));
}

// Reports more rows than a sheet takes.
class THugeDataSet : public TDataSet
{
public:
    // Always active with records left and never at Eof, so an export that began to loop over it
    // would not end. Only the count of 1048576 from RemainingRecords can stop it.
    bool Active() const override { return true; }
    int FieldCount() const override { return 1; }
    TFieldInfo Field(int) const override { return {QStringLiteral("RecNo"), QStringLiteral("RecNo")}; }
    int FindField(const QString &) const override { return 0; }
    void First() override { }
    void Next() override { }
    bool Eof() const override { return false; }
    long long RemainingRecords() const override { return 1048576; }
    QVariant FieldValue(int) const override { return 1; }
    QStringView TextValue(int) const override { return {}; }
    TBookmark GetBookmark() const override { return 0; }
    void GotoBookmark(TBookmark) override { }
    void DisableControls() override { }
    void EnableControls() override { }
};

TEST_F(Export, MoreRowsThanASheetHoldsAreRefusedBeforeAnythingIsWritten)
{
    THugeDataSet huge;
    const QString file = Path(QStringLiteral("huge.xls"));
    // Old content in place, to prove that the refusal leaves the target file untouched.
    Write(file, "old");
    EXPECT_THROW(uExportXlsUtils::ExportDataSetToXls(&huge, file, QString()), Exception);
    EXPECT_EQ(ReadAll(file), QByteArray("old"));

    // The data view says why.
    TReadingTable *table = view->DataSet();
    TReadingValues values;
    // 1048576 rows are one more than the 1048575 a sheet holds below its header.
    for (int i = 1; i <= 1048576; ++i) {
        values.RecNo = i;
        table->Append(values);
    }
    // A group of -1 exports all groups. The view returns false, shows exactly one message, keeps
    // the old file and leaves its exporting state.
    EXPECT_FALSE(view->ExportData(file, -1));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(
            Messages().first(),
            QStringLiteral(
                    "1048576 rows do not fit in a sheet, which takes at most 1048575 rows below its header"));
    EXPECT_EQ(ReadAll(file), QByteArray("old"));
    EXPECT_FALSE(view->Exporting());
    // The table stays on its last appended row, index 1048575.
    EXPECT_EQ(table->CurrentRow(), 1048575);
}

TEST_F(Export, NothingIsWrittenForNoNameNoDataSetOrAClosedOne)
{
    TReadingTable closed;
    // A closed table, a null data set, an empty file name or an empty view each return false, and
    // no file is created.
    EXPECT_FALSE(uExportXlsUtils::ExportDataSetToXls(&closed, Path(QStringLiteral("a.xls")), QString()));
    EXPECT_FALSE(uExportXlsUtils::ExportDataSetToXls(nullptr, Path(QStringLiteral("a.xls")), QString()));
    EXPECT_FALSE(uExportXlsUtils::ExportDataSetToXls(view->DataSet(), QString(), QString()));
    EXPECT_FALSE(view->ExportData(Path(QStringLiteral("a.xls")), -1)); // empty view
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("a.xls"))));
}

TEST_F(Export, OneGroupIsExportedAndTheGridReturnsToItsRow)
{
    // This row lands in group 0 with the time 11:00:00. The opened file's three readings form
    // group 1, so exporting group 1 must leave that time out.
    view->AppendData(QStringLiteral("m/s"), QStringLiteral("VEL"), QStringLiteral("m2"), QStringLiteral("20"),
                     QStringLiteral("\u00B0C"), QStringLiteral("2024-05-01"), QStringLiteral("11:00:00"),
                     1.25);
    view->OpenData(ReadingsFile(QStringLiteral("group1.ane"), 3));
    view->DataSet()->Locate(2);
    const QString file = Path(QStringLiteral("group1.xls"));
    ASSERT_TRUE(view->ExportData(file, 1));
    // The temporary group filter is removed and the grid is back on row 1, where Locate(2) put it.
    EXPECT_FALSE(view->DataSet()->Filtered());
    EXPECT_EQ(view->DataSet()->CurrentRow(), 1);
    EXPECT_FALSE(view->Exporting());

    // The file starts with the zip local-header signature, so it is a zip package and not a binary
    // sheet.
    EXPECT_TRUE(ReadAll(file).startsWith("PK\x03\x04"));
    const QByteArray xml = ReadZip(file).value(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(xml.contains("DataGroupIndex"));
    EXPECT_TRUE(xml.contains("12:00:02"));
    EXPECT_FALSE(xml.contains("11:00:00"));
    // The header plus three group-1 rows give 4 rows. Exporting all groups adds the group-0 row,
    // which gives 5.
    EXPECT_EQ(xml.count("<row "), 4);

    ASSERT_TRUE(view->ExportData(file, -1));
    EXPECT_EQ(ReadZip(file).value(QStringLiteral("xl/worksheets/sheet1.xml")).count("<row "), 5);
}

TEST_F(Export, ExportDialogAsksBeforeReplacingAndAFailedWriteKeepsTheOldFile)
{
    view->AppendData(QStringLiteral("m/s"), QStringLiteral("VEL"), QStringLiteral("m2"), 1.25);
    const QString file = Path(QStringLiteral("chosen.xls"));
    // ExportData() with no name asks for a file and returns the chosen name. With no answer
    // scripted, it returns an empty string and writes nothing.
    EXPECT_EQ(view->ExportData(), QString());
    EXPECT_EQ(dialogs->LastQuestion().options.defaultExt, QStringLiteral("*.xls"));
    EXPECT_EQ(dialogs->LastQuestion().options.filter, QStringLiteral("*.xls|*.xls"));

    Write(file, "old workbook");
    dialogs->AnswerFile(file);
    // Declining to replace an existing file returns empty and keeps its content.
    dialogs->AnswerMessage(IDNO);
    EXPECT_EQ(view->ExportData(), QString());
    EXPECT_EQ(ReadAll(file), QByteArray("old workbook"));

    dialogs->AnswerFile(file);
    dialogs->AnswerMessage(IDYES);
    {
        // A file size limit of 256 for this scope makes the write fail. The chosen name is still
        // returned, but the old file survives.
        const TFileSizeLimit full(256);
        EXPECT_EQ(view->ExportData(), file); // chosen, though not written
    }
    EXPECT_EQ(ReadAll(file), QByteArray("old workbook"));
    EXPECT_TRUE(dialogs->LastQuestion().text.startsWith(QStringLiteral("Unable to write to ") + file));
    // No hidden file named after the target is left in the folder after the failed write.
    for (const QString &entry : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(entry.startsWith(QStringLiteral(".chosen"))) << qPrintable(entry);

    dialogs->AnswerFile(file);
    dialogs->AnswerMessage(IDYES);
    EXPECT_EQ(view->ExportData(), file);
    EXPECT_TRUE(ReadAll(file).startsWith("PK\x03\x04"));
}

} // namespace
