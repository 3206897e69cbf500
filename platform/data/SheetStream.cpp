#include "SheetStream.h"

#include "Exception.h"
#include "PackageWriter.h"

namespace {

// Rows handed to the writer at once, and batches that may wait for it: the
// filling side stays a little ahead of the writer and no further.
constexpr std::size_t kBatchRows = 256;
constexpr std::size_t kQueuedBatches = 8;

} // namespace

TSheetStream::TSheetStream(const QString &fileName) : FWriter(std::make_unique<TPackageWriter>(fileName))
{
    FWriter->AddSheet();
    FBatch.reserve(kBatchRows);
    FThread = std::thread([this] { Write(); });
}

TSheetStream::~TSheetStream()
{
    if (FThread.joinable()) {
        FFailed = true; // what is left is not written
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FEnd = true;
        }
        FChanged.notify_all();
        FThread.join();
    }
}

const TSheetCell *TSheetStream::Cell(int column, int row) const
{
    if (row < FRow.Number)
        throw Exception(QStringLiteral("A row already written cannot be read back"));
    if (row > FRow.Number || column < 0 || static_cast<std::size_t>(column) >= FRow.Cells.size())
        return nullptr;
    return &FRow.Cells[static_cast<std::size_t>(column)];
}

TSheetCell &TSheetStream::Touch(int column, int row)
{
    if (row < FRow.Number)
        throw Exception(QStringLiteral("A row already written cannot change"));
    if (row > FRow.Number) {
        const std::size_t width = FRow.Cells.size();
        if (FRow.Number >= 0)
            FBatch.push_back(std::move(FRow));
        if (FBatch.size() >= kBatchRows)
            HandOver(false);
        FRow.Number = row;
        FRow.Cells.clear();
        // Rows are mostly as wide as the one before.
        FRow.Cells.reserve(width);
    }
    if (static_cast<std::size_t>(column) >= FRow.Cells.size())
        FRow.Cells.resize(static_cast<std::size_t>(column) + 1);
    return FRow.Cells[static_cast<std::size_t>(column)];
}

void TSheetStream::HandOver(bool all)
{
    if (all && FRow.Number >= 0) {
        FBatch.push_back(std::move(FRow));
        FRow.Cells.clear();
    }
    if (FFailed)
        Finish();
    if (FBatch.empty())
        return;
    std::unique_lock<std::mutex> lock(FMutex);
    FChanged.wait(lock, [this] { return FQueue.size() < kQueuedBatches || FFailed; });
    FQueue.push_back(std::move(FBatch));
    lock.unlock();
    FChanged.notify_all();
    FBatch = TBatch();
    FBatch.reserve(kBatchRows);
}

void TSheetStream::Write()
{
    for (;;) {
        TBatch batch;
        {
            std::unique_lock<std::mutex> lock(FMutex);
            FChanged.wait(lock, [this] { return !FQueue.empty() || FEnd; });
            if (FQueue.empty())
                return;
            batch = std::move(FQueue.front());
            FQueue.pop_front();
        }
        FChanged.notify_all();
        if (FFailed)
            continue; // dropped: the sheet is lost already
        for (const TRow &row : batch) {
            for (std::size_t column = 0; column < row.Cells.size(); ++column) {
                if (!FWriter->WriteCell(row.Number, static_cast<int>(column), row.Cells[column])) {
                    FFailed = true;
                    FChanged.notify_all();
                    break;
                }
            }
            if (FFailed)
                break;
        }
    }
}

void TSheetStream::Finish()
{
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FEnd = true;
    }
    FChanged.notify_all();
    if (FThread.joinable())
        FThread.join();
    if (FFailed)
        FWriter->Commit(); // throws the writer's failure
}

void TSheetStream::Commit()
{
    HandOver(true);
    Finish();
    FWriter->Commit();
}
