#pragma once

#include <QString>

// Looks into a written zip package. A workbook's parts pass through
// temporary files whose writes the writer never checks, so a disk that fills
// up there leaves a part cut short inside an otherwise sound package: every
// XML part must inflate whole and end with the closing tag of its root.
namespace PackageCheck {

// The name of the first part that is not whole, a description of a damaged
// package, or '' when every XML part is complete.
QString Fault(const QString &fileName);

} // namespace PackageCheck
