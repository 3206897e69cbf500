/*
 * Tests the workbook writers: TWorksheet's in-memory cells, TWorkbook writing them as an Office
 * Open XML zip package, TSheetStream writing a sheet row by row, and TPackageWriter on its own.
 * Cell text is cleaned of characters the file cannot hold and cut to a maximum length, and cells
 * outside the sheet's limits throw Exception. The file tests check that a write replaces the
 * target only when it completes: a file size limit or an unwritable name leaves the old file and
 * no stray files. They also check that symbolic links are written through, new files follow the
 * umask, and numbers use a point under a decimal-comma locale.
 */
#include "CNumericLocale.h"
#include "CommaNumbers.h"
#include "Exception.h"
#include "FileSizeLimit.h"
#include "PackageWriter.h"
#include "SheetStream.h"
#include "Workbook.h"
#include "ZipReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// A file that cannot be opened reads as empty.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT here ends only this helper; the calling test goes on.
void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Tab and newline are kept. Other control characters below 0x20, U+FFFE and an unpaired surrogate
// are dropped, while a valid surrogate pair stays.
TEST(Worksheet, CellKeepsWhatTheFileCanHold)
{
    struct Case
    {
        QString text;
        QString kept;
    } cases[] = {
            {QStringLiteral("\u00B0C"), QStringLiteral("\u00B0C")},
            {QStringLiteral("a\tb\nc"), QStringLiteral("a\tb\nc")},
            {QStringLiteral("a\x01"
                            "b\x1F"
                            "c"),
             QStringLiteral("abc")},
            {QStringLiteral("x") + QChar(0xFFFE) + QStringLiteral("y"), QStringLiteral("xy")},
            {QStringLiteral("lone") + QChar(0xD800) + QStringLiteral("high"), QStringLiteral("lonehigh")},
            {QStringLiteral("pair😀"), QStringLiteral("pair😀")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TWorksheet::CellText(c.text), c.kept);
    // Overlong text is cut to MaxTextLength.
    EXPECT_EQ(TWorksheet::CellText(QString(40000, u'x')).size(), TWorksheet::MaxTextLength);

    TWorksheet sheet;
    // The arguments are column, then row, and the stored text has already been cleaned.
    sheet.SetText(2, 3, QStringLiteral("a\x02"));
    EXPECT_EQ(sheet.Text(2, 3), QStringLiteral("a"));
    // Cells never set, near or far, read as a null QString.
    EXPECT_EQ(sheet.Text(0, 0), QString());
    EXPECT_EQ(sheet.Text(9, 9), QString());
}

TEST(Worksheet, CellsBeyondTheSheetAreRefused)
{
    TWorksheet sheet;
    // Column MaxColumns and row MaxRows are one past the last allowed, so both throw, as does a
    // negative index; the cell at MaxColumns - 1, MaxRows - 1 is accepted.
    EXPECT_THROW(sheet.SetText(TWorksheet::MaxColumns, 0, QStringLiteral("x")), Exception);
    EXPECT_THROW(sheet.SetText(0, TWorksheet::MaxRows, QStringLiteral("x")), Exception);
    EXPECT_THROW(sheet.SetOutlineBorder(-1, 0, 0, 0), Exception);
    sheet.SetText(TWorksheet::MaxColumns - 1, TWorksheet::MaxRows - 1, QStringLiteral("last"));
    EXPECT_EQ(sheet.Text(TWorksheet::MaxColumns - 1, TWorksheet::MaxRows - 1), QStringLiteral("last"));
}

TEST(Worksheet, OutlineBorderAndFillCoverTheirRange)
{
    TWorksheet sheet;
    // Outlining columns 0 to 2 of row 0 gives every cell top and bottom edges, the first cell also
    // the left edge and the last the right edge.
    sheet.SetOutlineBorder(0, 0, 2, 0);
    EXPECT_EQ(sheet.Cell(0, 0)->Borders, beLeft | beTop | beBottom);
    EXPECT_EQ(sheet.Cell(1, 0)->Borders, beTop | beBottom);
    EXPECT_EQ(sheet.Cell(2, 0)->Borders, beRight | beTop | beBottom);
    // The fill covers columns 0 and 1 only, so column 2 stays unfilled.
    sheet.SetFillColor(0, 0, 1, 0, 0xC0C0C0);
    EXPECT_TRUE(sheet.Cell(1, 0)->Filled);
    EXPECT_FALSE(sheet.Cell(2, 0)->Filled);
}

class WorkbookFile : public ::testing::Test
{
protected:
    QString Path(const QString &name) const { return dir.filePath(name); }
    // Each test gets a fresh directory, removed with the fixture, so the file listings below see
    // only that test's files.
    QTemporaryDir dir;
};

TEST_F(WorkbookFile, IsAnOfficeOpenXmlPackageWhateverItsExtension)
{
    TWorkbook workbook;
    TWorksheet &sheet = workbook.Sheet(0);
    sheet.SetText(0, 0, QStringLiteral("Unit"));
    sheet.SetOutlineBorder(0, 0, 0, 0);
    sheet.SetBold(0, 0);
    sheet.SetFillColor(0, 0, 0, 0, 0xC0C0C0);
    sheet.SetText(0, 1, QStringLiteral("\u00B0C & <m/s>"));
    sheet.SetOutlineBorder(0, 2, 0, 2);
    workbook.SetFileName(Path(QStringLiteral("readings.xls")));
    workbook.Write();

    // "PK\x03\x04" opens a zip local file header, so an .xls name still gets the zip package.
    EXPECT_TRUE(ReadAll(Path(QStringLiteral("readings.xls"))).startsWith("PK\x03\x04"));
    const QMap<QString, QByteArray> parts = ReadZip(Path(QStringLiteral("readings.xls")));
    const QByteArray sheetXml = parts.value(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheetXml.contains("Unit"));
    // The degree sign is written as its UTF-8 bytes, and &, < and > as XML entities.
    EXPECT_TRUE(sheetXml.contains("\xC2\xB0"
                                  "C &amp; &lt;m/s&gt;"));
    const QByteArray styles = parts.value(QStringLiteral("xl/styles.xml"));
    // The fill colour 0xC0C0C0 appears with an FF alpha byte in front of it.
    EXPECT_TRUE(styles.contains("FFC0C0C0"));
    EXPECT_TRUE(styles.contains("<b/>"));
    EXPECT_TRUE(styles.contains("thin"));
    // Hidden files are listed too, so no temporary file may be left beside the result.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("readings.xls")});
}

TEST_F(WorkbookFile, FailedWriteLeavesTheOldFileAndNothingPartial)
{
    const QString target = Path(QStringLiteral("old.xlsx"));
    Write(target, "the old workbook");
    TWorkbook workbook;
    for (int row = 0; row < 2000; ++row)
        workbook.Sheet(0).SetText(0, row, QStringLiteral("reading %1").arg(row));
    // How long the sheet's part comes out.
    const QString whole = Path(QStringLiteral("whole.xlsx"));
    // A first write with no limit measures the sheet's part; the limits below are set relative to
    // it.
    workbook.SetFileName(whole);
    workbook.Write();
    const auto part =
            static_cast<rlim_t>(ReadZip(whole).value(QStringLiteral("xl/worksheets/sheet1.xml")).size());
    // Keeps part - 200 above the 32768 limit, so the three limits stay in rising order.
    ASSERT_GT(part, rlim_t(40000));
    QFile::remove(whole);

    workbook.SetFileName(target);
    // The package itself does not fit; or it would, but the sheet's rows are
    // cut short in their temporary file; or they get there whole, but the
    // sheet's part is cut short in the file it is made in.
    for (const rlim_t limit : {rlim_t(1024), rlim_t(32768), part - 200}) {
        // The limit holds only for this iteration, around a single Write.
        const TFileSizeLimit full(limit);
        EXPECT_THROW(workbook.Write(), Exception) << limit;
    }
    // None of the three failures touched the old file or left anything behind.
    EXPECT_EQ(ReadAll(target), QByteArray("the old workbook"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("old.xlsx")});
    // With no limit in force the same workbook is written through to its last row.
    workbook.Write();
    EXPECT_TRUE(ReadZip(target).value(QStringLiteral("xl/worksheets/sheet1.xml")).contains("reading 1999"));
}

TEST_F(WorkbookFile, UnwritableNamesAreReportedWithTheirReason)
{
    QDir(dir.path()).mkdir(QStringLiteral("folder.xls"));
    // A named pipe with mode 0600.
    ASSERT_EQ(mkfifo(QFile::encodeName(Path(QStringLiteral("pipe.xls"))).constData(), 0600), 0);
    // A name under a directory that does not exist, an existing directory, the pipe, and a
    // 300-character name, longer than common file systems allow for one name.
    const QString names[] = {Path(QStringLiteral("missing/readings.xls")), Path(QStringLiteral("folder.xls")),
                             Path(QStringLiteral("pipe.xls")), Path(QString(300, u'x'))};
    for (const QString &name : names) {
        TWorkbook workbook;
        workbook.Sheet(0).SetText(0, 0, QStringLiteral("x"));
        workbook.SetFileName(name);
        try {
            workbook.Write();
            ADD_FAILURE() << qPrintable(name);
        } catch (const Exception &error) {
            // The message starts with the name as given and a colon, followed by the reason.
            EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Unable to write to ") + name + u':'))
                    << qPrintable(error.Message());
        }
    }
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("folder.xls"))).isDir());
    // A pipe (or a device) is not replaced by a file.
    EXPECT_FALSE(QFileInfo(Path(QStringLiteral("pipe.xls"))).isFile());
    // No attempt left a file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(WorkbookFile, ChainOfLinksLeadsToTheRealFileAndANewFileFollowsTheUmask)
{
    // l2 -> l1 -> real: the real file gets the workbook, the links stay links.
    const QString real = Path(QStringLiteral("real.xlsx"));
    // l1 and l2 are relative links, resolved against the temporary directory they sit in.
    Write(real, "old");
    ASSERT_TRUE(QFile::link(QStringLiteral("real.xlsx"), Path(QStringLiteral("l1.xlsx"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("l1.xlsx"), Path(QStringLiteral("l2.xlsx"))));
    TWorkbook linked;
    linked.Sheet(0).SetText(0, 0, QStringLiteral("through the links"));
    linked.SetFileName(Path(QStringLiteral("l2.xlsx")));
    linked.Write();
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("l1.xlsx"))).isSymLink());
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("l2.xlsx"))).isSymLink());
    // The text may be stored as a shared string or inline in the sheet, so either part is
    // accepted.
    EXPECT_TRUE(
            ReadZip(real).value(QStringLiteral("xl/sharedStrings.xml")).contains("through the links") ||
            ReadZip(real).value(QStringLiteral("xl/worksheets/sheet1.xml")).contains("through the links"));

    for (const mode_t mask : {mode_t(077), mode_t(022)}) {
        const mode_t previous = umask(mask);
        // The mask is formatted in decimal, so the files are fresh63.xlsx and fresh18.xlsx.
        const QString fresh = Path(QStringLiteral("fresh%1.xlsx").arg(mask));
        TWorkbook workbook;
        workbook.Sheet(0).SetText(0, 0, QStringLiteral("x"));
        workbook.SetFileName(fresh);
        workbook.Write();
        // The previous mask is restored before any assertion, so a failing ASSERT cannot leave it
        // set for later tests.
        umask(previous);
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &info), 0);
        // A new file gets 0666 with the masked bits cleared: 0600 under 077 and 0644 under 022.
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
}

TEST_F(WorkbookFile, EveryNumberInThePackageHasAPointUnderADecimalCommaLocale)
{
    const TCommaNumbers comma;
    // Active reports whether a decimal comma is in effect; without one the test has nothing to
    // show and is skipped.
    if (!TCommaNumbers::Active())
        GTEST_SKIP() << "the C library cannot be given a decimal comma here";
    // fill goes through TSheet, which both the workbook's sheet and the stream are passed as, so
    // two writers get the same cells.
    auto fill = [](TSheet &sheet) {
        sheet.SetText(0, 0, QStringLiteral("MeaValue"));
        sheet.SetOutlineBorder(0, 0, 0, 0);
        sheet.SetBold(0, 0);
        sheet.SetFillColor(0, 0, 0, 0, 0xC0C0C0);
        sheet.SetText(0, 1, QStringLiteral("2,35"));
        sheet.SetOutlineBorder(0, 1, 0, 1);
    };
    // A workbook in memory, a sheet streamed row by row to the writer, and
    // the package writer on its own.
    const std::function<void(const QString &)> writers[] = {
            [&fill](const QString &file) {
                TWorkbook workbook;
                fill(workbook.Sheet(0));
                workbook.SetFileName(file);
                workbook.Write();
            },
            [&fill](const QString &file) {
                TSheetStream sheet(file);
                fill(sheet);
                sheet.Commit();
            },
            [](const QString &file) {
                TPackageWriter writer(file);
                writer.AddSheet();
                {
                    const TCNumericLocale numbers;
                    // The third writer writes the cell itself and holds a TCNumericLocale only
                    // around that call.
                    writer.WriteCell(0, 0, "2,35", TCellLook{beAll, true, true, 0xC0C0C0});
                }
                writer.Commit();
            },
    };
    int index = 0;
    for (const auto &write : writers) {
        const QString file = Path(QStringLiteral("numbers%1.xlsx").arg(++index));
        write(file);
        const QMap<QString, QByteArray> parts = ReadZip(file);
        int checked = 0;
        // CommaNumbersIn returns a fault for each number it finds written with a comma, and
        // checked counts what it examined; more than 20 guards against a scan that found nothing.
        const QStringList faults = CommaNumbersIn(parts, checked);
        EXPECT_TRUE(faults.isEmpty()) << index << ": " << qPrintable(faults.join(u'\n'));
        EXPECT_GT(checked, 20) << index;
        const QByteArray sheetXml = parts.value(QStringLiteral("xl/worksheets/sheet1.xml"));
        // Page margins are numbers the writer adds itself, so they must carry a point.
        EXPECT_TRUE(sheetXml.contains("<pageMargins left=\"0.7\" right=\"0.7\"")) << index;
        // The cell texts are the user's, and the process keeps the user's
        // numbers.
        EXPECT_TRUE(sheetXml.contains(">2,35<")) << index;
        // Writing left the decimal comma in effect for the process.
        EXPECT_TRUE(TCommaNumbers::Active()) << index;
    }
}

TEST_F(WorkbookFile, StreamedSheetIsWrittenRowByRowAndOnlyCommittedReplacesTheFile)
{
    const QString target = Path(QStringLiteral("streamed.xlsx"));
    Write(target, "the old workbook");
    {
        TSheetStream sheet(target);
        sheet.SetText(0, 0, QStringLiteral("Unit"));
        sheet.SetBold(0, 0);
        sheet.SetText(0, 1, QStringLiteral("m/s"));
        // The row being written can still be read back.
        EXPECT_EQ(sheet.Text(0, 1), QStringLiteral("m/s"));
        sheet.SetText(0, 2,
                      QStringLiteral("a\x01"
                                     "b"));
        EXPECT_EQ(sheet.Text(0, 2), QStringLiteral("ab")); // reads back as the file will show it
        // Once row 2 is begun, earlier rows can no longer be written or read.
        EXPECT_THROW(sheet.SetText(0, 1, QStringLiteral("late")), Exception);
        EXPECT_THROW(sheet.Text(0, 0), Exception);
    } // not committed
    // Leaving the scope without Commit keeps the old file.
    EXPECT_EQ(ReadAll(target), QByteArray("the old workbook"));

    TSheetStream sheet(target);
    for (int row = 0; row < 3000; ++row) {
        sheet.SetText(0, row, QStringLiteral("reading %1").arg(row));
        // Each row is bordered across columns 0 and 1 as it is written.
        sheet.SetOutlineBorder(0, row, 1, row);
    }
    sheet.Commit();
    const QByteArray xml = ReadZip(target).value(QStringLiteral("xl/worksheets/sheet1.xml"));
    // One <row element per written row, 3000 in all.
    EXPECT_EQ(xml.count("<row "), 3000);
    EXPECT_TRUE(xml.contains("reading 2999"));
    // Commit leaves only the target in the directory.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("streamed.xlsx")});
}

} // namespace
