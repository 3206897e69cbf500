#pragma once

#include "PackageWriter.h"
#include "Workbook.h"

#include <QString>

#include <memory>
#include <vector>

// The one sheet of a workbook file, written while it is filled: rows are
// filled in order, and once a later row is touched a row is out of reach and
// goes to the writer with the rows before it, a batch at a time. The row
// being filled reads back as a cell of a sheet in memory does. So the
// workbook is written as the rows come, and a sheet of a million rows never
// sits in memory. Commit puts the file in place as TWorkbook::Write does; a
// sheet not committed leaves the file as it was. Failures are thrown as an
// Exception naming the file and the reason.
class TSheetStream : public TSheet
{
public:
    explicit TSheetStream(const QString &fileName);
    ~TSheetStream() override;
    TSheetStream(const TSheetStream &) = delete;
    TSheetStream &operator=(const TSheetStream &) = delete;

    // Null for a row not reached yet; a row already given up throws.
    const TSheetCell *Cell(int column, int row) const override;
    void Commit();

private:
    // Rows on their way to the writer: cells with their texts in UTF-8.
    struct TBatch
    {
        struct TCell
        {
            int Row;
            int Column;
            std::size_t Text; // where its NUL-ended text starts in Texts
            TCellLook Look;
        };
        std::vector<TCell> Cells;
        // Starts with the empty text, which cells without a text share.
        std::vector<char> Texts = std::vector<char>(1, '\0');
        int Rows = 0;
    };
    // A cell of the row being filled. Its text goes into the batch's Texts
    // in UTF-8 as it is set, so that no QString is kept per cell; Cell.Text
    // holds it only once it is read back.
    struct TRowCell
    {
        TSheetCell Cell;
        std::size_t Text = 0; // where its text starts in the batch's Texts; 0 for none
        std::size_t Size = 0;
        bool Read = false; // Cell.Text holds the text
    };

    TSheetCell &Touch(int column, int row) override;
    void StoreText(int column, int row, const QString &kept) override;
    // The row being filled joins the batch.
    void Seal();
    // The batch goes to the writer, which takes the cells of many rows in
    // one stretch under one switch of the numbers' locale.
    void WriteBatch();

    std::unique_ptr<TPackageWriter> FWriter;
    int FRowNumber = -1;
    mutable std::vector<TRowCell> FRow;
    TBatch FBatch;
};
