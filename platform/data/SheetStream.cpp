#include "SheetStream.h"

#include "CNumericLocale.h"
#include "Exception.h"
#include "PackageWriter.h"
#include "Utf8Text.h"

namespace {

// Rows handed to the writer at once, and batches that may wait for it: the
// filling side stays a little ahead of the writer and no further.
constexpr std::size_t kBatchRows = 256;
constexpr std::size_t kQueuedBatches = 8;

} // namespace

TSheetStream::TSheetStream(const QString &fileName) : FWriter(std::make_unique<TPackageWriter>(fileName))
{
    FWriter->AddSheet();
    FThread = std::thread([this] { Write(); });
}

TSheetStream::~TSheetStream()
{
    if (FThread.joinable()) {
        FFailed = true; // what is left is not written
        Finish(false);
    }
}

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
        if (FBatch.Rows >= static_cast<int>(kBatchRows))
            HandOver();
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

void TSheetStream::HandOver()
{
    if (FFailed) {
        Finish(false);
        FWriter->Commit(); // throws the writer's failure
    }
    if (FBatch.Rows == 0)
        return;
    std::unique_lock<std::mutex> lock(FMutex);
    FChanged.wait(lock, [this] { return FQueue.size() < kQueuedBatches || FFailed; });
    FQueue.push_back(std::move(FBatch));
    // A batch the writer is done with comes back with its room, so that
    // rows are not allocated anew on one thread and freed on the other.
    if (FSpare.empty()) {
        FBatch = TBatch();
    } else {
        FBatch = std::move(FSpare.back());
        FSpare.pop_back();
    }
    lock.unlock();
    FChanged.notify_all();
}

void TSheetStream::Write()
{
    // Once for the thread's whole run, not for each cell.
    const TCNumericLocale numbers;
    for (;;) {
        TBatch batch;
        {
            std::unique_lock<std::mutex> lock(FMutex);
            FChanged.wait(lock, [this] { return !FQueue.empty() || FEnd; });
            if (FQueue.empty()) {
                const bool commit = FCommit;
                lock.unlock();
                if (commit)
                    PutInPlace();
                return;
            }
            batch = std::move(FQueue.front());
            FQueue.pop_front();
        }
        FChanged.notify_all();
        if (FFailed)
            continue; // dropped: the sheet is lost already
        for (const TBatch::TCell &cell : batch.Cells) {
            if (!FWriter->WriteCell(cell.Row, cell.Column, batch.Texts.data() + cell.Text, cell.Look)) {
                FFailed = true;
                FChanged.notify_all();
                break;
            }
        }
        batch.Cells.clear();
        batch.Texts.resize(1); // the empty text stays
        batch.Rows = 0;
        const std::lock_guard<std::mutex> lock(FMutex);
        FSpare.push_back(std::move(batch));
    }
}

void TSheetStream::PutInPlace()
{
    try {
        FWriter->Commit();
    } catch (...) {
        FFailure = std::current_exception();
    }
}

void TSheetStream::Finish(bool commit)
{
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FEnd = true;
        FCommit = commit;
    }
    FChanged.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TSheetStream::Commit()
{
    Seal();
    HandOver();
    // The writer closes the package on its own thread, where the library's
    // state already is (which is measurably faster than closing it here),
    // then checks it and puts it in place; a failure comes back here.
    Finish(true);
    if (FFailure)
        std::rethrow_exception(FFailure);
}
