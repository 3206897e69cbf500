#include "Workbook.h"

#include "Exception.h"
#include "FileTarget.h"
#include "PackageCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

namespace {

bool XmlCarries(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void CheckCell(int column, int row)
{
    if (column < 0 || column >= TWorksheet::MaxColumns || row < 0 || row >= TWorksheet::MaxRows)
        throw Exception(QStringLiteral("Range is outside sheet limits"));
}

QString WriteError(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Unable to write to %1: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

// Formats of the package, one per combination of borders, bold and fill.
class TFormats
{
public:
    explicit TFormats(lxw_workbook *workbook) : FWorkbook(workbook) { }

    lxw_format *Of(const TWorksheet::TCell &cell)
    {
        if (cell.Borders == 0 && !cell.Bold && !cell.Filled)
            return nullptr;
        const auto key = std::make_tuple(cell.Borders, cell.Bold, cell.Filled, cell.Filled ? cell.Fill : 0u);
        auto found = FFormats.find(key);
        if (found != FFormats.end())
            return found->second;
        lxw_format *format = workbook_add_format(FWorkbook);
        if (cell.Borders & beLeft)
            format_set_left(format, LXW_BORDER_THIN);
        if (cell.Borders & beTop)
            format_set_top(format, LXW_BORDER_THIN);
        if (cell.Borders & beRight)
            format_set_right(format, LXW_BORDER_THIN);
        if (cell.Borders & beBottom)
            format_set_bottom(format, LXW_BORDER_THIN);
        if (cell.Bold)
            format_set_bold(format);
        if (cell.Filled) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_fg_color(format, cell.Fill & 0xFFFFFF);
        }
        FFormats.emplace(key, format);
        return format;
    }

private:
    lxw_workbook *FWorkbook;
    std::map<std::tuple<std::uint8_t, bool, bool, QRgb>, lxw_format *> FFormats;
};

// Writes the sheets into a package at `path`, with the writer's temporary
// files in `temporaryFolder`; the reason of a failure, or ''.
QString WritePackage(const std::vector<std::unique_ptr<TWorksheet>> &sheets, const QByteArray &path,
                     QByteArray temporaryFolder)
{
    lxw_workbook_options options{};
    // Rows go out in order, so they need not be held twice.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = temporaryFolder.data();
    lxw_workbook *workbook = workbook_new_opt(path.constData(), &options);
    if (!workbook)
        return QStringLiteral("out of memory");
    TFormats formats(workbook);
    lxw_error error = LXW_NO_ERROR;
    QStringEncoder encoder(QStringEncoder::Utf8);
    std::vector<char> utf8;
    for (const auto &sheet : sheets) {
        lxw_worksheet *target = workbook_add_worksheet(workbook, nullptr);
        if (!target) {
            error = LXW_ERROR_MEMORY_MALLOC_FAILED;
            break;
        }
        for (int row = 0; row < sheet->RowCount() && error == LXW_NO_ERROR; ++row) {
            for (int column = 0; column < sheet->ColumnCount(row) && error == LXW_NO_ERROR; ++column) {
                const TWorksheet::TCell *cell = sheet->Cell(column, row);
                if (!cell)
                    continue;
                lxw_format *format = formats.Of(*cell);
                if (cell->Text.isEmpty()) {
                    if (format)
                        error = worksheet_write_blank(target, static_cast<lxw_row_t>(row),
                                                      static_cast<lxw_col_t>(column), format);
                    continue;
                }
                utf8.resize(static_cast<std::size_t>(encoder.requiredSpace(cell->Text.size())) + 1);
                *encoder.appendToBuffer(utf8.data(), cell->Text) = '\0';
                error = worksheet_write_string(target, static_cast<lxw_row_t>(row),
                                               static_cast<lxw_col_t>(column), utf8.data(), format);
            }
        }
    }
    const lxw_error closed = workbook_close(workbook);
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error == LXW_NO_ERROR)
        return QString();
    QString reason = QString::fromUtf8(lxw_strerror(error));
    if (closed != LXW_NO_ERROR && errno != 0)
        reason += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return reason;
}

// Puts the file's bytes on the disk; the reason of a failure, or ''.
QString Sync(const QString &fileName)
{
    const int descriptor = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || ::fsync(descriptor) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (descriptor >= 0)
            ::close(descriptor);
        return reason;
    }
    ::close(descriptor);
    return QString();
}

} // namespace

QString TWorksheet::CellText(const QString &text)
{
    bool carried = text.size() <= MaxTextLength;
    for (qsizetype i = 0; i < text.size() && carried; ++i) {
        const char16_t c = text.at(i).unicode();
        carried =
                c >= 0x20 ? (c < 0xD800 || (c >= 0xE000 && c <= 0xFFFD)) : (c == 0x9 || c == 0xA || c == 0xD);
    }
    if (carried)
        return text;
    QString kept;
    kept.reserve(qMin<qsizetype>(text.size(), MaxTextLength));
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size() && characters < MaxTextLength; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept.append(c);
            kept.append(text.at(++i));
            ++characters;
        } else if (!c.isSurrogate() && XmlCarries(c.unicode())) {
            kept.append(c);
            ++characters;
        }
    }
    return kept;
}

TWorksheet::TCell &TWorksheet::Touch(int column, int row)
{
    CheckCell(column, row);
    if (static_cast<std::size_t>(row) >= FRows.size())
        FRows.resize(static_cast<std::size_t>(row) + 1);
    std::vector<TCell> &cells = FRows[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(column) >= cells.size()) {
        // Rows are mostly as wide as the widest so far.
        if (cells.empty())
            cells.reserve(std::max(FWidest, static_cast<std::size_t>(column) + 1));
        cells.resize(static_cast<std::size_t>(column) + 1);
        FWidest = std::max(FWidest, cells.size());
    }
    return cells[static_cast<std::size_t>(column)];
}

void TWorksheet::SetText(int column, int row, const QString &text)
{
    Touch(column, row).Text = CellText(text);
}

QString TWorksheet::Text(int column, int row) const
{
    const TCell *cell = Cell(column, row);
    return cell ? cell->Text : QString();
}

const TWorksheet::TCell *TWorksheet::Cell(int column, int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= FRows.size() || column < 0)
        return nullptr;
    const std::vector<TCell> &cells = FRows[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < cells.size() ? &cells[static_cast<std::size_t>(column)]
                                                           : nullptr;
}

int TWorksheet::ColumnCount(int row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < FRows.size()
                   ? static_cast<int>(FRows[static_cast<std::size_t>(row)].size())
                   : 0;
}

void TWorksheet::SetOutlineBorder(int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    CheckCell(firstColumn, firstRow);
    CheckCell(lastColumn, lastRow);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            std::uint8_t edges = 0;
            if (column == firstColumn)
                edges |= beLeft;
            if (column == lastColumn)
                edges |= beRight;
            if (row == firstRow)
                edges |= beTop;
            if (row == lastRow)
                edges |= beBottom;
            if (edges)
                Touch(column, row).Borders |= edges;
        }
    }
}

void TWorksheet::SetBold(int column, int row)
{
    Touch(column, row).Bold = true;
}

void TWorksheet::SetFillColor(int firstColumn, int firstRow, int lastColumn, int lastRow, QRgb color)
{
    CheckCell(firstColumn, firstRow);
    CheckCell(lastColumn, lastRow);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            TCell &cell = Touch(column, row);
            cell.Filled = true;
            cell.Fill = color;
        }
    }
}

TWorkbook::TWorkbook()
{
    FSheets.push_back(std::make_unique<TWorksheet>());
}

TWorkbook::~TWorkbook() = default;

TWorksheet &TWorkbook::Sheet(int index)
{
    if (index < 0 || index >= SheetCount())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *FSheets[static_cast<std::size_t>(index)];
}

void TWorkbook::Write() const
{
    if (FFileName.isEmpty())
        throw Exception(QStringLiteral("No file name given for the workbook"));
    const QString refusal = FileTarget::Refusal(FFileName);
    if (!refusal.isEmpty())
        throw Exception(WriteError(FFileName, refusal));
    // A link is followed: its target gets the new content.
    QFileInfo info(FFileName);
    const QString target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    info = QFileInfo(target);

    // The package is made beside the file, under a name that fits where the
    // file's own name does.
    const QString name = QFile::encodeName(info.fileName()).size() <= NAME_MAX - 8
                                 ? info.fileName()
                                 : QStringLiteral("quorvel");
    QTemporaryFile temporary(info.absolutePath() + QStringLiteral("/.") + name + QStringLiteral(".XXXXXX"));
    if (!temporary.open() || temporary.fileName().isEmpty())
        throw Exception(WriteError(FFileName, temporary.errorString()));
    temporary.close();

    errno = 0;
    const QString temporaryFolder = QDir::tempPath();
    QString reason = WritePackage(FSheets, QFile::encodeName(temporary.fileName()),
                                  QFile::encodeName(temporaryFolder));
    if (!reason.isEmpty())
        throw Exception(WriteError(FFileName, reason));
    const QString fault = PackageCheck::Fault(temporary.fileName());
    if (!fault.isEmpty())
        throw Exception(WriteError(
                FFileName, QStringLiteral("the workbook came out incomplete (%1); the disk of the temporary "
                                          "folder %2 may be full")
                                   .arg(fault, QDir::toNativeSeparators(temporaryFolder))));
    reason = Sync(temporary.fileName());
    if (!reason.isEmpty())
        throw Exception(WriteError(FFileName, reason));

    // The new file gets the old one's permissions, or those of a new file.
    const QFileDevice::Permissions permissions =
            info.exists() ? QFile::permissions(target)
                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther;
    QFile::setPermissions(temporary.fileName(), permissions);
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0)
        throw Exception(WriteError(FFileName, QString::fromLocal8Bit(std::strerror(errno))));
    temporary.setAutoRemove(false);
}
