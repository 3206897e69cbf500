#pragma once

#include "PackageCheck.h"
#include "Workbook.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

class QTemporaryFile;
struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// How a cell looks: its borders, bold type and fill.
struct TCellLook
{
    std::uint8_t Borders = 0;
    bool Bold = false;
    bool Filled = false;
    QRgb Fill = 0;

    static TCellLook Of(const TSheetCell &cell) { return {cell.Borders, cell.Bold, cell.Filled, cell.Fill}; }
    bool Plain() const { return Borders == 0 && !Bold && !Filled; }
};

// Writes sheets of cells into an Office Open XML package with libxlsxwriter.
// The package is made beside the file and put in its place only once it is
// complete, looked into and synced: on any failure an existing file stays as
// it was and nothing partial remains. Failures are thrown as an Exception
// naming the file and the reason.
class TPackageWriter
{
public:
    explicit TPackageWriter(const QString &fileName);
    // A package not committed is dropped.
    ~TPackageWriter();
    TPackageWriter(const TPackageWriter &) = delete;
    TPackageWriter &operator=(const TPackageWriter &) = delete;

    void AddSheet();
    // Writes a cell of the last sheet added, its text in UTF-8 ended by a
    // NUL ('' for none); rows come in order. False once the writer has
    // failed (Commit then tells why). The library writes numbers of its own
    // into the package: cells are written under a TCNumericLocale, which the
    // caller takes once for all of them.
    bool WriteCell(int row, int column, const char *utf8, const TCellLook &look);
    bool WriteCell(int row, int column, const TSheetCell &cell);
    void Commit();

private:
    lxw_format *Format(const TCellLook &look);
    // The rows of each sheet, written out to their temporary files and known
    // there whole; false when a write failed.
    bool FinishRows();
    // Closes the package; the reason of a failure, or ''.
    QString Close();

    QString FFileName;
    QString FTarget;
    QByteArray FTemporaryFolder;
    std::unique_ptr<QTemporaryFile> FTemporary;
    lxw_workbook *FWorkbook = nullptr;
    lxw_worksheet *FSheet = nullptr;
    std::vector<lxw_worksheet *> FSheets;
    std::vector<PackageCheck::TSheetRows> FRows;
    int FError = 0;
    // Borders, bold, filled, fill colour.
    using TFormatKey = std::tuple<std::uint8_t, bool, bool, QRgb>;
    std::map<TFormatKey, lxw_format *> FFormats;
    TFormatKey FLastKey;
    lxw_format *FLastFormat = nullptr;
    std::vector<char> FUtf8; // a cell's text on its way to the library
};
