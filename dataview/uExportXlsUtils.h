#pragma once

#include "DataSet.h"

#include <QString>
#include <QVariant>

class TSheetCells;
class TWorkbook;

// Writes chosen fields of any open dataset to the first sheet of a new
// workbook: a bold, bordered header row of captions on a Gray 25 % fill, then
// one row of bordered text cells per dataset row.
namespace uExportXlsUtils {

// Data rows one sheet can take below its header row.
constexpr long long MaxDataRows = 1048576 - 1;

// Options: "Fields=Name[:Caption],..." chooses the columns (hidden fields
// too); without it the visible fields are taken, or all of them with
// "ExportAllField". "ExportAllData" starts at the first row instead of the
// current one. True when the workbook was written; false without a message
// for an empty name, a missing or closed dataset or no column. A workbook
// that cannot be written (also one of more rows than a sheet holds, which is
// refused before anything is written) throws an Exception with the reason;
// an existing file is then left as it was.
bool ExportDataSetToXls(TDataSet *DataSet, const QString &FileName, const QString &Options);

// The same into the first sheet of a workbook in memory, without writing it;
// false when there is no column.
bool ExportDataSetToWorkbook(TDataSet &DataSet, const QString &Options, TWorkbook &Workbook);

// Writes a text into a cell and reads it back. A temperature unit that does
// not come back as written is tried in its other form ("°C" for "℃" and the
// reverse, the same for Fahrenheit) and then as the bare letter.
void WriteCellText(TSheetCells &sheet, int column, int row, const QString &text);

// A field's value as the export writes it.
QString FieldText(const QVariant &value, TFieldType type);

} // namespace uExportXlsUtils
