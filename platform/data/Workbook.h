#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

// A sheet's cells as texts, addressed by column and row from 0: what a
// routine that writes cells and reads them back needs.
class TSheetCells
{
public:
    virtual ~TSheetCells() = default;
    virtual void SetText(int column, int row, const QString &text) = 0;
    // '' for a cell that holds nothing.
    virtual QString Text(int column, int row) const = 0;
};

// Edges of a cell's border.
enum TBorderEdge : std::uint8_t { beLeft = 1, beTop = 2, beRight = 4, beBottom = 8, beAll = 15 };

// A text cell with thin borders, bold type and a fill colour.
struct TSheetCell
{
    QString Text;
    std::uint8_t Borders = 0;
    bool Bold = false;
    bool Filled = false;
    QRgb Fill = 0;
};

// A sheet as the export fills it: text cells that read back as the file
// will show them (characters that XML cannot carry are dropped and a text
// stops at 32,767 characters), thin borders, bold type and a fill colour.
// Each operation throws "Range is outside sheet limits" for a cell beyond the
// sheet.
class TSheet : public TSheetCells
{
public:
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;
    static constexpr int MaxTextLength = 32767;

    void SetText(int column, int row, const QString &text) final;
    QString Text(int column, int row) const final;
    // A thin border around the outline of the range.
    void SetOutlineBorder(int firstColumn, int firstRow, int lastColumn, int lastRow);
    void SetBold(int column, int row);
    // The fill's foreground colour over the range (a solid fill).
    void SetFillColor(int firstColumn, int firstRow, int lastColumn, int lastRow, QRgb color);

    // The cell, or null when nothing was ever set there.
    virtual const TSheetCell *Cell(int column, int row) const = 0;

    // The text as a cell keeps it.
    static QString CellText(const QString &text);
    // True when a cell keeps the text whole, as it mostly does.
    static bool KeepsWhole(QStringView text);

protected:
    // The cell, made when it is not there yet; the cell is within the sheet.
    virtual TSheetCell &Touch(int column, int row) = 0;
    // Puts a text as the cell keeps it into the cell within the sheet; by
    // default into the Text of the cell that Touch gives.
    virtual void StoreText(int column, int row, const QString &kept);
    static void CheckCell(int column, int row);
};

// One sheet of a workbook, kept in memory.
class TWorksheet : public TSheet
{
public:
    using TCell = TSheetCell;

    const TCell *Cell(int column, int row) const override;
    // Rows up to the last one that holds a cell.
    int RowCount() const { return static_cast<int>(FRows.size()); }
    int ColumnCount(int row) const;

private:
    TCell &Touch(int column, int row) override;

    std::vector<std::vector<TCell>> FRows;
    std::size_t FWidest = 0;
};

// A workbook of sheets in memory, written as an Office Open XML package
// (a zip of XML parts) whatever the file name's extension.
class TWorkbook
{
public:
    TWorkbook();
    ~TWorkbook();

    int SheetCount() const { return static_cast<int>(FSheets.size()); }
    TWorksheet &Sheet(int index);

    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &fileName) { FFileName = fileName; }

    // Writes the workbook under FileName. The package is written beside the
    // file and put in its place only once complete, so on any failure an
    // existing file stays as it was and nothing partial remains; the failure
    // is thrown as an Exception naming the file and the reason.
    void Write() const;

private:
    std::vector<std::unique_ptr<TWorksheet>> FSheets;
    QString FFileName;
};
