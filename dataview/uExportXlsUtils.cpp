#include "uExportXlsUtils.h"

#include "DateTime.h"
#include "Exception.h"
#include "SheetStream.h"
#include "Workbook.h"
#include "uCommon.h"
#include "uFloatTexts.h"
#include "uPublic.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

namespace {

constexpr QRgb kGray25 = 0xC0C0C0; // indexed colour 22 of the standard palette

struct TColumn
{
    int Field;
    QString Caption;
};

std::vector<TColumn> ChooseColumns(const TDataSet &dataSet, const QString &options)
{
    std::vector<TColumn> columns;
    auto listed = [&columns](int field) {
        for (const TColumn &column : columns) {
            if (column.Field == field)
                return true;
        }
        return false;
    };
    const QString fields = uCommon::GetParamValue(options, QStringLiteral("Fields"), true,
                                                  QStringLiteral(";"), QStringLiteral("="));
    if (!fields.isEmpty()) {
        const int count = uCommon::SubStrCount(fields, QStringLiteral(","), false) + 1;
        for (int i = 0; i < count; ++i) {
            const QString element = uCommon::GetItem(fields, i, QStringLiteral(","), false, QString());
            const QString name = uCommon::GetItem(element, 0, QStringLiteral(":"), false, QString());
            QString caption = uCommon::GetItem(element, 1, QStringLiteral(":"), false, QString());
            if (name.isEmpty())
                continue;
            const int field = dataSet.FindField(name);
            if (field < 0 || listed(field))
                continue;
            if (caption.isEmpty())
                caption = dataSet.Field(field).DisplayLabel;
            columns.push_back({field, caption});
        }
        return columns;
    }
    const bool allFields = uCommon::ParamExists(options, QStringLiteral("ExportAllField"), true,
                                                QStringLiteral(";"), QStringLiteral("="));
    for (int field = 0; field < dataSet.FieldCount(); ++field) {
        const TFieldInfo info = dataSet.Field(field);
        if (info.Visible || allFields)
            columns.push_back({field, info.DisplayLabel});
    }
    return columns;
}

// The dataset's controls stay detached and its position is kept for the
// length of an export, whatever happens.
class TKeepPosition
{
public:
    explicit TKeepPosition(TDataSet &dataSet) : FDataSet(dataSet), FBookmark(dataSet.GetBookmark())
    {
        FDataSet.DisableControls();
    }
    ~TKeepPosition()
    {
        FDataSet.GotoBookmark(FBookmark);
        FDataSet.EnableControls();
    }
    TKeepPosition(const TKeepPosition &) = delete;
    TKeepPosition &operator=(const TKeepPosition &) = delete;

private:
    TDataSet &FDataSet;
    TDataSet::TBookmark FBookmark;
};

// The other form of a temperature unit and its bare letter; empty for other
// texts.
std::pair<QString, QString> TemperatureUnitForms(const QString &text)
{
    if (text == u"\u00B0C")
        return {QStringLiteral("\u2103"), QStringLiteral("C")};
    if (text == u"\u2103")
        return {QStringLiteral("\u00B0C"), QStringLiteral("C")};
    if (text == u"\u00B0F")
        return {QStringLiteral("\u2109"), QStringLiteral("F")};
    if (text == u"\u2109")
        return {QStringLiteral("\u00B0F"), QStringLiteral("F")};
    return {};
}

QString LocaleFloatText(double value)
{
    return uPublic::FormatGeneral(value, uPublic::LocaleDecimalChar());
}

// Puts the characters into the text, in its own room when no one shares it.
void Assign(QString &text, QStringView characters)
{
    text.resize(characters.size());
    std::copy(characters.begin(), characters.end(), text.begin());
}

// The decimal text of an integer, as QString::number writes it.
void AssignNumber(QString &text, long long value)
{
    char digits[24];
    const char *const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.resize(end - digits);
    QChar *out = text.data();
    for (const char *p = digits; p != end; ++p)
        *out++ = QLatin1Char(*p);
}

// The texts of one column's cells, read from the dataset's current row.
// Rows repeat their values, so a value like the row before's costs a
// comparison; a text is made only for a value that changed, in room that
// the next ones reuse.
class TColumnTexts
{
public:
    TColumnTexts(int field, TFieldType type) : FField(field), FType(type)
    {
        if (type == TFieldType::Float)
            FFloats = std::make_unique<TFloatTexts>(&LocaleFloatText);
    }

    const QString &Text(const TDataSet &dataSet)
    {
        switch (FType) {
        case TFieldType::String: {
            const QStringView value = dataSet.TextValue(FField);
            if (value != FText)
                Assign(FText, value);
            return FText;
        }
        case TFieldType::Float:
            return FFloats->Text(dataSet.FieldValue(FField).toDouble());
        case TFieldType::Integer: {
            // An int, as a table mostly holds it, is read without a conversion.
            const QVariant variant = dataSet.FieldValue(FField);
            const long long value =
                    variant.typeId() == QMetaType::Int ? variant.toInt() : variant.toLongLong();
            if (!FFilled || value != FInteger) {
                AssignNumber(FText, value);
                FInteger = value;
                FFilled = true;
            }
            return FText;
        }
        case TFieldType::Date:
        case TFieldType::Time:
        case TFieldType::DateTime:
            break;
        }
        // Day numbers, of which a table holds few.
        const QVariant value = dataSet.FieldValue(FField);
        const double day = value.toDouble();
        if (!FFilled || day != FDay) {
            FText = uExportXlsUtils::FieldText(value, FType);
            FDay = day;
            FFilled = true;
        }
        return FText;
    }

private:
    int FField;
    TFieldType FType;
    std::unique_ptr<TFloatTexts> FFloats;
    bool FFilled = false;
    long long FInteger = 0;
    double FDay = 0;
    QString FText;
};

// The columns, with the dataset on its first row to export; refuses, before
// anything is written, what a sheet cannot hold.
std::vector<TColumn> StartExport(TDataSet &dataSet, const QString &options)
{
    const std::vector<TColumn> columns = ChooseColumns(dataSet, options);
    if (columns.empty())
        return columns;
    if (columns.size() > static_cast<std::size_t>(TSheet::MaxColumns))
        throw Exception(QStringLiteral("Range is outside sheet limits"));
    if (uCommon::ParamExists(options, QStringLiteral("ExportAllData"), true, QStringLiteral(";"),
                             QStringLiteral("=")))
        dataSet.First();
    const long long rows = dataSet.RemainingRecords();
    if (rows > uExportXlsUtils::MaxDataRows)
        throw Exception(
                QStringLiteral("%1 rows do not fit in a sheet, which takes at most %2 rows below its header")
                        .arg(rows)
                        .arg(uExportXlsUtils::MaxDataRows));
    return columns;
}

// The header row of captions, then one row per dataset row from the current
// one on.
void FillSheet(TDataSet &dataSet, const std::vector<TColumn> &columns, TSheet &sheet)
{
    const int count = static_cast<int>(columns.size());
    for (int c = 0; c < count; ++c) {
        sheet.SetText(c, 0, columns[static_cast<std::size_t>(c)].Caption);
        sheet.SetOutlineBorder(c, 0, c, 0);
        sheet.SetBold(c, 0);
    }
    sheet.SetFillColor(0, 0, count - 1, 0, kGray25);

    std::vector<TColumnTexts> texts;
    texts.reserve(columns.size());
    for (const TColumn &column : columns)
        texts.emplace_back(column.Field, dataSet.Field(column.Field).DataType);
    for (int r = 1; !dataSet.Eof(); ++r) {
        for (int c = 0; c < count; ++c) {
            const QString &text = texts[static_cast<std::size_t>(c)].Text(dataSet);
            // A text that a cell keeps whole reads back as written, so only
            // another one needs WriteCellText's read-back and fallbacks.
            if (TSheet::KeepsWhole(text))
                sheet.SetText(c, r, text);
            else
                uExportXlsUtils::WriteCellText(sheet, c, r, text);
            sheet.SetOutlineBorder(c, r, c, r);
        }
        dataSet.Next();
    }
}

} // namespace

namespace uExportXlsUtils {

QString FieldText(const QVariant &value, TFieldType type)
{
    switch (type) {
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime:
        return QLocale::system().toString(DateTime::ToQDateTime(value.toDouble()).date(),
                                          QLocale::ShortFormat);
    case TFieldType::Integer:
        return QString::number(value.toLongLong());
    case TFieldType::Float:
        return LocaleFloatText(value.toDouble());
    case TFieldType::String:
        return value.toString();
    }
    return value.toString();
}

void WriteCellText(TSheetCells &sheet, int column, int row, const QString &text)
{
    sheet.SetText(column, row, text);
    if (sheet.Text(column, row) == text)
        return;
    const auto [other, letter] = TemperatureUnitForms(text);
    if (other.isEmpty())
        return;
    sheet.SetText(column, row, other);
    if (sheet.Text(column, row) != other)
        sheet.SetText(column, row, letter);
}

bool ExportDataSetToWorkbook(TDataSet &DataSet, const QString &Options, TWorkbook &Workbook)
{
    TKeepPosition keep(DataSet);
    const std::vector<TColumn> columns = StartExport(DataSet, Options);
    if (columns.empty())
        return false;
    FillSheet(DataSet, columns, Workbook.Sheet(0));
    return true;
}

bool ExportDataSetToXls(TDataSet *DataSet, const QString &FileName, const QString &Options)
{
    if (FileName.isEmpty() || !DataSet || !DataSet->Active())
        return false;
    TKeepPosition keep(*DataSet);
    const std::vector<TColumn> columns = StartExport(*DataSet, Options);
    if (columns.empty())
        return false;
    // Rows are written while the next ones are filled.
    TSheetStream sheet(FileName);
    FillSheet(*DataSet, columns, sheet);
    sheet.Commit();
    return true;
}

} // namespace uExportXlsUtils
