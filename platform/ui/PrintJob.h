#pragma once

#include <QString>

#include <functional>

class QPainter;
class QPrinter;
class QWidget;

// One print job, painted page by page onto the printer so that memory stays
// the same whatever the number of pages. A job that runs past about a second
// shows a progress dialog with Cancel, and the windows keep repainting while
// it prints. Into a PDF file the job is written beside the file and renamed
// into its place only when complete: a cancelled or failed job leaves the
// old file as it was and nothing partial. A print queue's job is written to
// a temporary PDF file and handed to the queue only when complete: a
// cancelled or failed job sends the queue nothing. While the file goes to
// the queue the windows carry on and Cancel still works. Messages are in the
// interface language (TextLookup).
namespace PrintJob {

struct TOutcome
{
    bool Printed = false;
    bool Cancelled = false;
    QString Error; // why the job failed; '' when it printed or was cancelled
};

// Paints one page; the painter is active on the printer and in its device
// coordinates, saved before and restored after the call.
using TPaintPage = std::function<void(QPainter &painter, int page)>;

// Prints the pages first to last (1-based, as the painter is told them).
// The pages measure as the printer's do (its resolution and page layout),
// whatever the job is painted on. The label is the progress dialog's text.
TOutcome Run(QPrinter &printer, int first, int last, const TPaintPage &paintPage, QWidget *parent,
             const QString &label);

// Time the progress dialog waits before it shows, in milliseconds.
constexpr int kProgressDelayMs = 1000;

} // namespace PrintJob
