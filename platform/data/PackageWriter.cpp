#include "PackageWriter.h"

#include "CNumericLocale.h"
#include "Exception.h"
#include "FileTarget.h"
#include "PackageCheck.h"
#include "Utf8Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

TPackageWriter::TPackageWriter(const QString &fileName) : FFileName(fileName)
{
    if (FFileName.isEmpty())
        throw Exception(QStringLiteral("No file name given for the workbook"));
    const QString refusal = FileTarget::Refusal(FFileName);
    if (!refusal.isEmpty())
        throw Exception(FileTarget::WriteError(FFileName, refusal));
    // A link is followed to the end of its chain: its target gets the new
    // content.
    FTarget = FileTarget::FinalTarget(FFileName);
    const QFileInfo target(FTarget);

    // The package is made beside the file, under a name that fits where the
    // file's own name does.
    const QString name = QFile::encodeName(target.fileName()).size() <= NAME_MAX - 8
                                 ? target.fileName()
                                 : QStringLiteral("quorvel");
    FTemporary = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") + name +
                                                  QStringLiteral(".XXXXXX"));
    if (!FTemporary->open() || FTemporary->fileName().isEmpty())
        throw Exception(FileTarget::WriteError(FFileName, FTemporary->errorString()));
    FTemporary->close();

    lxw_workbook_options options{};
    // Rows go out in order, so they need not be held twice.
    options.constant_memory = LXW_TRUE;
    // The writer's own temporary files go where the user's TMPDIR says.
    FTemporaryFolder = QFile::encodeName(QDir::tempPath());
    options.tmpdir = FTemporaryFolder.data();
    const TCNumericLocale numbers;
    FWorkbook = workbook_new_opt(QFile::encodeName(FTemporary->fileName()).constData(), &options);
    if (!FWorkbook)
        throw Exception(FileTarget::WriteError(FFileName, QStringLiteral("out of memory")));
}

TPackageWriter::~TPackageWriter()
{
    // The package is closed all the same, so that the writer lets go of its
    // temporary files; the half-made package goes with the temporary file.
    if (FWorkbook) {
        const TCNumericLocale numbers;
        workbook_close(FWorkbook);
    }
}

void TPackageWriter::AddSheet()
{
    const TCNumericLocale numbers;
    FSheet = workbook_add_worksheet(FWorkbook, nullptr);
    if (!FSheet)
        FError = LXW_ERROR_MEMORY_MALLOC_FAILED;
    else
        FSheets.push_back(FSheet);
}

lxw_format *TPackageWriter::Format(const TCellLook &look)
{
    if (look.Plain())
        return nullptr;
    const TFormatKey key(look.Borders, look.Bold, look.Filled, look.Filled ? look.Fill : 0u);
    // Neighbouring cells mostly share their format.
    if (FLastFormat && key == FLastKey)
        return FLastFormat;
    auto found = FFormats.find(key);
    if (found == FFormats.end()) {
        lxw_format *format = workbook_add_format(FWorkbook);
        if (look.Borders & beLeft)
            format_set_left(format, LXW_BORDER_THIN);
        if (look.Borders & beTop)
            format_set_top(format, LXW_BORDER_THIN);
        if (look.Borders & beRight)
            format_set_right(format, LXW_BORDER_THIN);
        if (look.Borders & beBottom)
            format_set_bottom(format, LXW_BORDER_THIN);
        if (look.Bold)
            format_set_bold(format);
        if (look.Filled) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_fg_color(format, look.Fill & 0xFFFFFF);
        }
        found = FFormats.emplace(key, format).first;
    }
    FLastKey = key;
    FLastFormat = found->second;
    return FLastFormat;
}

bool TPackageWriter::WriteCell(int row, int column, const char *utf8, const TCellLook &look)
{
    Q_ASSERT(TCNumericLocale::InEffect());
    if (FError != LXW_NO_ERROR || !FSheet)
        return false;
    lxw_format *format = Format(look);
    lxw_error error = LXW_NO_ERROR;
    if (*utf8 == '\0') {
        if (format)
            error = worksheet_write_blank(FSheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                          format);
    } else {
        error = worksheet_write_string(FSheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                       utf8, format);
    }
    FError = error;
    return error == LXW_NO_ERROR;
}

bool TPackageWriter::WriteCell(int row, int column, const TSheetCell &cell)
{
    FUtf8.resize(static_cast<std::size_t>(cell.Text.size()) * Utf8Text::MaxBytesPerUnit + 1);
    *Utf8Text::Write(cell.Text, FUtf8.data()) = '\0';
    return WriteCell(row, column, FUtf8.data(), TCellLook::Of(cell));
}

bool TPackageWriter::FinishRows()
{
    // In constant memory mode each sheet's rows go to a temporary file as they
    // come, the last one when the package is made; it is written now, so that
    // the file holds all of them. A write that failed there (a full disk)
    // would leave the sheet cut short, unnoticed by the library.
    for (std::size_t i = 0; i < FSheets.size(); ++i) {
        lxw_worksheet *sheet = FSheets[i];
        if (!sheet->optimize_tmpfile)
            continue;
        lxw_worksheet_write_single_row(sheet);
        if (std::fflush(sheet->optimize_tmpfile) != 0 || std::ferror(sheet->optimize_tmpfile))
            return false;
        const off_t bytes = ftello(sheet->optimize_tmpfile);
        if (bytes < 0)
            return false;
        FRows.push_back({QByteArrayLiteral("xl/worksheets/sheet") + QByteArray::number(qulonglong(i) + 1) +
                                 QByteArrayLiteral(".xml"),
                         static_cast<qint64>(bytes)});
    }
    return true;
}

QString TPackageWriter::Close()
{
    const TCNumericLocale numbers;
    if (!numbers.Held() && FError == LXW_NO_ERROR)
        FError = LXW_ERROR_MEMORY_MALLOC_FAILED;
    int rowsError = 0;
    if (FError == LXW_NO_ERROR) {
        errno = 0;
        if (!FinishRows())
            rowsError = errno != 0 ? errno : EIO;
    }
    errno = 0;
    const lxw_error closed = workbook_close(FWorkbook);
    FWorkbook = nullptr;
    const lxw_error error = FError != LXW_NO_ERROR ? static_cast<lxw_error>(FError) : closed;
    if (rowsError != 0)
        return QStringLiteral("the rows could not be written to the temporary folder %1 (%2)")
                .arg(QDir::toNativeSeparators(QDir::tempPath()),
                     QString::fromLocal8Bit(std::strerror(rowsError)));
    if (error == LXW_NO_ERROR)
        return QString();
    QString reason = QString::fromUtf8(lxw_strerror(error));
    if (closed != LXW_NO_ERROR && errno != 0)
        reason += QStringLiteral(" (%1)").arg(SystemError());
    return reason;
}

void TPackageWriter::Commit()
{
    QString reason = Close();
    if (!reason.isEmpty())
        throw Exception(FileTarget::WriteError(FFileName, reason));
    const QString fault = PackageCheck::Fault(FTemporary->fileName(), FRows);
    if (!fault.isEmpty())
        throw Exception(FileTarget::WriteError(
                FFileName, QStringLiteral("the workbook came out incomplete (%1); the disk of the "
                                          "temporary folder %2 may be full")
                                   .arg(fault, QDir::toNativeSeparators(QDir::tempPath()))));
    reason = FileTarget::SyncFile(FTemporary->fileName());
    if (!reason.isEmpty())
        throw Exception(FileTarget::WriteError(FFileName, reason));

    const QString temporary = FTemporary->fileName();
    FTemporary->setAutoRemove(false);
    reason = FileTarget::PutInPlace(temporary, FTarget);
    if (!reason.isEmpty()) {
        QFile::remove(temporary);
        throw Exception(FileTarget::WriteError(FFileName, reason));
    }
}
