#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Looks into a written zip package. A workbook's parts pass through
// temporary files whose writes the writer never checks, so a disk that fills
// up there leaves a part cut short inside an otherwise sound package: every
// XML part must inflate whole and end with the closing tag of its root.
//
// A sheet's rows are the bulk of a package, and inflating them again would
// cost nearly as much as compressing them did. They reach the part through a
// temporary file of their own, which the writer checks itself (TSheetRows);
// the part is then checked by its size, which must hold its head, every byte
// of those rows and the closing tags after them.
namespace PackageCheck {

// Rows that reached a sheet's temporary file whole, before the package was
// made.
struct TSheetRows
{
    QByteArray Part; // "xl/worksheets/sheet1.xml"
    qint64 Bytes = 0;
};

// The name of the first part that is not whole, a description of a damaged
// package, or '' when every XML part is complete.
QString Fault(const QString &fileName, const std::vector<TSheetRows> &rows = {});

} // namespace PackageCheck
