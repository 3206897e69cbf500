#include "SheetStream.h"

#include "CNumericLocale.h"
#include "Exception.h"
#include "PackageWriter.h"
#include "Utf8Text.h"

namespace {

// Rows the writer takes at once.
constexpr int kBatchRows = 256;

} // namespace

TSheetStream::TSheetStream(const QString &fileName) : FWriter(std::make_unique<TPackageWriter>(fileName))
{
    FWriter->AddSheet();
}

// A sheet not committed is dropped with its writer.
TSheetStream::~TSheetStream() = default;

const TSheetCell *TSheetStream::Cell(int column, int row) const
{
    if (row < FRowNumber)
        throw Exception(QStringLiteral("A row already written cannot be read back"));
    if (row > FRowNumber || column < 0 || static_cast<std::size_t>(column) >= FRow.size())
        return nullptr;
    TRowCell &cell = FRow[static_cast<std::size_t>(column)];
    if (!cell.Read) {
        cell.Cell.Text =
                QString::fromUtf8(FBatch.Texts.data() + cell.Text, static_cast<qsizetype>(cell.Size));
        cell.Read = true;
    }
    return &cell.Cell;
}

TSheetCell &TSheetStream::Touch(int column, int row)
{
    if (row < FRowNumber)
        throw Exception(QStringLiteral("A row already written cannot change"));
    if (row > FRowNumber) {
        Seal();
        if (FBatch.Rows >= kBatchRows)
            WriteBatch();
        FRowNumber = row;
    }
    if (static_cast<std::size_t>(column) >= FRow.size())
        FRow.resize(static_cast<std::size_t>(column) + 1);
    return FRow[static_cast<std::size_t>(column)].Cell;
}

void TSheetStream::StoreText(int column, int row, const QString &kept)
{
    Touch(column, row);
    TRowCell &cell = FRow[static_cast<std::size_t>(column)];
    // Written at the end of the batch's texts; a text set anew in the same
    // row leaves its first bytes unused there. A short text (as they mostly
    // are) goes through a buffer on the stack, so that the batch's room is
    // not cleared before it is written.
    std::vector<char> &texts = FBatch.Texts;
    cell.Text = texts.size();
    constexpr qsizetype kShort = 64;
    if (kept.size() <= kShort) {
        char bytes[kShort * Utf8Text::MaxBytesPerUnit + 1];
        char *const end = Utf8Text::Write(kept, bytes);
        *end = '\0';
        texts.insert(texts.end(), bytes, end + 1);
    } else {
        texts.resize(cell.Text + static_cast<std::size_t>(kept.size()) * Utf8Text::MaxBytesPerUnit + 1);
        char *const end = Utf8Text::Write(kept, texts.data() + cell.Text);
        *end = '\0';
        texts.resize(static_cast<std::size_t>(end + 1 - texts.data()));
    }
    cell.Size = texts.size() - 1 - cell.Text;
    if (cell.Read) {
        cell.Cell.Text = QString();
        cell.Read = false;
    }
}

void TSheetStream::Seal()
{
    if (FRowNumber < 0)
        return;
    for (std::size_t column = 0; column < FRow.size(); ++column) {
        TRowCell &cell = FRow[column];
        const TCellLook look = TCellLook::Of(cell.Cell);
        if (cell.Size != 0 || !look.Plain())
            FBatch.Cells.push_back({FRowNumber, static_cast<int>(column), cell.Text, look});
        // The next row starts empty, mostly as wide as this one.
        cell = TRowCell();
    }
    ++FBatch.Rows;
}

void TSheetStream::WriteBatch()
{
    const TCNumericLocale numbers;
    for (const TBatch::TCell &cell : FBatch.Cells) {
        if (!FWriter->WriteCell(cell.Row, cell.Column, FBatch.Texts.data() + cell.Text, cell.Look))
            FWriter->Commit(); // throws the writer's failure
    }
    FBatch.Cells.clear();
    FBatch.Texts.resize(1); // the empty text stays
    FBatch.Rows = 0;
}

void TSheetStream::Commit()
{
    Seal();
    WriteBatch();
    FWriter->Commit();
}
