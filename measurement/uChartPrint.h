#pragma once

#include <initializer_list>

class TChart;

namespace uChartPrint {

// Prints the charts in this order, each as a landscape job of its own
// filling the page inside margins of 5, 4, 4 and 5 percent, shown or not,
// with a pause of a second between two jobs. A printer that cannot be opened
// is reported in a message box.
void PrintCharts(std::initializer_list<TChart *> charts);

} // namespace uChartPrint
