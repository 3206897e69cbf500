#pragma once

#include <initializer_list>

class TChart;

namespace uChartPrint {

// Prints the charts in this order, each as a landscape job of its own
// filling the page inside margins of 5, 4, 4 and 5 percent, shown or not,
// with a pause of a second between two jobs. Each goes straight to the
// printer of the printer set-up, or where there is none, through the print
// dialog, whose Cancel skips that chart; so does a choice of pages that
// leaves the chart's page out, which the user is told in a message box. A
// job that fails is reported in a message box with the reason, and the
// charts after it are not printed. The print server is asked once for them
// all, and its silence told once; a user who gives up waiting for it prints
// none of them.
void PrintCharts(std::initializer_list<TChart *> charts);

} // namespace uChartPrint
