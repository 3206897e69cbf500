/*
 * Prints several charts one after another, each as a landscape job of its own, after asking the
 * print server once for all of them. A Cancelled answer stops before any chart is printed; an
 * Exception from a job ends the loop and is shown in a message box, so the charts after it are
 * skipped.
 */
#include "uChartPrint.h"

#include "Chart.h"
#include "ChartPrinting.h"
#include "DialogProvider.h"
#include "Exception.h"
#include "JobPages.h"
#include "PrintServer.h"
#include "PrintSetup.h"
#include "uPublic.h"

namespace uChartPrint {

void PrintCharts(std::initializer_list<TChart *> charts)
{
    constexpr int kPauseMs = 1000;
    // An empty list returns before the server is asked; the first chart's window is the parent of
    // that question.
    if (charts.size() == 0)
        return;
    const PrintServer::TCommand command;
    if (PrintServer::Ask((*charts.begin())->window(), PrintSetup::Need()) == PrintServer::TAnswer::Cancelled)
        return;
    try {
        bool first = true;
        for (TChart *chart : charts) {
            // The pause falls only between two jobs, never before the first.
            if (!first)
                ChartPrinting::WaitBetweenJobs(kPauseMs);
            first = false;
            chart->SetPrintProportional(false);
            // QMargins takes left, top, right and bottom in that order.
            chart->SetPrintMargins(QMargins(5, 4, 4, 5));
            // A choice that leaves the chart's page out skips that chart
            // alone, as Cancel does, and is told.
            if (chart->Print(QPageLayout::Landscape) == TChart::TPrintResult::NoPageChosen)
                TPublicHelper::MessageBox(TJobPages::NoPageChosen(), MessageBoxFlags::MB_ICONSTOP);
        }
    } catch (const Exception &error) {
        TPublicHelper::MessageBox(error.Message(), MessageBoxFlags::MB_ICONSTOP);
    }
}

} // namespace uChartPrint
