/*
 * Keeps sheet texts to what an Office Open XML cell can hold, and carries out the sheet operations
 * through Touch, which a sheet kept in memory (TWorksheet) or a streamed sheet supplies. SetText
 * checks the cell, trims the text with KeepsWhole and CellText, and hands it to StoreText. The
 * border and fill operations visit rows in rising order, the order a streamed sheet needs.
 * TWorkbook::Write walks each in-memory sheet row by row into a TPackageWriter and then commits
 * it.
 */
#include "Workbook.h"

#include "CNumericLocale.h"
#include "Exception.h"
#include "PackageWriter.h"

#include <algorithm>

namespace {

bool XmlCarries(char32_t c)
{
    // These are the characters XML 1.0 allows: tab, line feed, carriage return, and the ranges
    // that leave out the surrogates, 0xFFFE and 0xFFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

void TSheet::CheckCell(int column, int row)
{
    if (column < 0 || column >= MaxColumns || row < 0 || row >= MaxRows)
        throw Exception(QStringLiteral("Range is outside sheet limits"));
}

bool TSheet::KeepsWhole(QStringView text)
{
    if (text.size() > MaxTextLength)
        return false;
    // Mostly every character is carried, and mostly below the surrogates.
    const char16_t *p = text.utf16();
    for (const char16_t *const end = p + text.size(); p != end; ++p) {
        const char16_t c = *p;
        if (c >= 0x20 && c < 0xD800)
            continue;
        // Any surrogate (even one of a valid pair), 0xFFFE, 0xFFFF and any control other than tab,
        // LF or CR sends the text to CellText's slower pass.
        if (c >= 0x20 ? (c < 0xE000 || c > 0xFFFD) : (c != 0x9 && c != 0xA && c != 0xD))
            return false;
    }
    return true;
}

QString TSheet::CellText(const QString &text)
{
    if (KeepsWhole(text))
        return text;
    QString kept;
    kept.reserve(qMin<qsizetype>(text.size(), MaxTextLength));
    qsizetype characters = 0;
    // Characters are counted with a surrogate pair as one, and the loop stops at MaxTextLength.
    // Lone surrogates and characters XML cannot carry are dropped without being counted, so a
    // 40,000-character text keeps its first 32,767 carried characters.
    for (qsizetype i = 0; i < text.size() && characters < MaxTextLength; ++i) {
        const QChar c = text.at(i);
        // A pair always lies in 0x10000 to 0x10FFFF, which XML carries, so it needs no XmlCarries
        // check.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept.append(c);
            kept.append(text.at(++i));
            ++characters;
        } else if (!c.isSurrogate() && XmlCarries(c.unicode())) {
            kept.append(c);
            ++characters;
        }
    }
    return kept;
}

void TSheet::SetText(int column, int row, const QString &text)
{
    CheckCell(column, row);
    // StoreText is virtual so that a streamed sheet can store the text in its own way.
    if (KeepsWhole(text))
        StoreText(column, row, text);
    else
        StoreText(column, row, CellText(text));
}

void TSheet::StoreText(int column, int row, const QString &kept)
{
    Touch(column, row).Text = kept;
}

QString TSheet::Text(int column, int row) const
{
    const TSheetCell *cell = Cell(column, row);
    return cell ? cell->Text : QString();
}

void TSheet::SetOutlineBorder(int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    CheckCell(firstColumn, firstRow);
    // A single cell gets all four edges, and the last cell is only checked for a real range.
    if (firstColumn == lastColumn && firstRow == lastRow) {
        Touch(firstColumn, firstRow).Borders |= beAll; // the export borders each cell alone
        return;
    }
    CheckCell(lastColumn, lastRow);
    // Rows go in rising order, so a sheet that takes rows only in order can be bordered too.
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            std::uint8_t edges = 0;
            if (column == firstColumn)
                edges |= beLeft;
            if (column == lastColumn)
                edges |= beRight;
            if (row == firstRow)
                edges |= beTop;
            if (row == lastRow)
                edges |= beBottom;
            // Interior cells have no edge and are not touched, so a 3 by 3 range leaves its centre
            // cell uncreated. Corners take two edges, for example beLeft | beTop for the first
            // cell.
            if (edges)
                Touch(column, row).Borders |= edges;
        }
    }
}

void TSheet::SetBold(int column, int row)
{
    CheckCell(column, row);
    Touch(column, row).Bold = true;
}

void TSheet::SetFillColor(int firstColumn, int firstRow, int lastColumn, int lastRow, QRgb color)
{
    CheckCell(firstColumn, firstRow);
    CheckCell(lastColumn, lastRow);
    // Unlike the border, every cell of the range is touched and so created.
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            TSheetCell &cell = Touch(column, row);
            cell.Filled = true;
            cell.Fill = color;
        }
    }
}

TWorksheet::TCell &TWorksheet::Touch(int column, int row)
{
    if (static_cast<std::size_t>(row) >= FRows.size())
        FRows.resize(static_cast<std::size_t>(row) + 1);
    std::vector<TCell> &cells = FRows[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(column) >= cells.size()) {
        // Rows are mostly as wide as the widest so far.
        if (cells.empty())
            cells.reserve(std::max(FWidest, static_cast<std::size_t>(column) + 1));
        cells.resize(static_cast<std::size_t>(column) + 1);
        FWidest = std::max(FWidest, cells.size());
    }
    return cells[static_cast<std::size_t>(column)];
}

const TWorksheet::TCell *TWorksheet::Cell(int column, int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= FRows.size() || column < 0)
        return nullptr;
    const std::vector<TCell> &cells = FRows[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < cells.size() ? &cells[static_cast<std::size_t>(column)]
                                                           : nullptr;
}

int TWorksheet::ColumnCount(int row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < FRows.size()
                   ? static_cast<int>(FRows[static_cast<std::size_t>(row)].size())
                   : 0;
}

TWorkbook::TWorkbook()
{
    // A workbook starts with one sheet, so Sheet(0) is valid on a new workbook.
    FSheets.push_back(std::make_unique<TWorksheet>());
}

TWorkbook::~TWorkbook() = default;

TWorksheet &TWorkbook::Sheet(int index)
{
    if (index < 0 || index >= SheetCount())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *FSheets[static_cast<std::size_t>(index)];
}

void TWorkbook::Write() const
{
    // The object is held for the whole write, so the numbers' locale is switched once for all
    // sheets.
    const TCNumericLocale numbers;
    TPackageWriter writer(FFileName);
    for (const auto &sheet : FSheets) {
        writer.AddSheet();
        for (int row = 0; row < sheet->RowCount(); ++row) {
            for (int column = 0; column < sheet->ColumnCount(row); ++column) {
                const TSheetCell *cell = sheet->Cell(column, row);
                // A false WriteCell abandons the rest of that row and leaves the writer's failure
                // for Commit to throw, as TSheetStream::WriteBatch also relies on.
                if (cell && !writer.WriteCell(row, column, *cell))
                    break;
            }
        }
    }
    writer.Commit();
}
