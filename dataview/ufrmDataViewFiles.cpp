// The data view's files: "ane" files read and written, and the export.
#include "ufrmDataView.h"

#include "DialogProvider.h"
#include "Exception.h"
#include "FileDialog.h"
#include "FileTarget.h"
#include "FormFactory.h"
#include "ReadingTable.h"
#include "uAneFile.h"
#include "uAneFileText.h"
#include "uExportXlsUtils.h"
#include "uPublic.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>
#include <QSaveFile>
#include <QScopeGuard>

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <future>

namespace {

// Pending events run at least this often while a file is read or written.
constexpr qint64 kPumpIntervalMs = 15;
// Rows or bytes between two looks at the clock.
constexpr int kCheckEvery = 2048;
constexpr qint64 kChunkBytes = 4 << 20;

// Only a regular file is read: a folder, a pipe or a device is no "ane" file
// (and a pipe would block the program until someone writes to it).
bool IsRegularFile(const QString &fileName)
{
    struct stat info;
    return !fileName.isEmpty() && ::stat(QFile::encodeName(fileName).constData(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

QString FileError(const char *what, const QString &fileName, const QString &reason)
{
    return QStringLiteral("%1 %2: %3")
            .arg(QString::fromLatin1(what), QDir::toNativeSeparators(fileName), reason);
}

int ProgressMaximum(qsizetype count)
{
    return static_cast<int>(qMin<qsizetype>(count, INT_MAX));
}

// Tells when the next round of pending events is due.
class TPumpClock
{
public:
    TPumpClock() { FTimer.start(); }
    bool Due(qsizetype step)
    {
        if (step % kCheckEvery != 0 || FTimer.elapsed() < kPumpIntervalMs)
            return false;
        FTimer.restart();
        return true;
    }

private:
    QElapsedTimer FTimer;
};

// Writes the bytes beside the file and puts them in its place once complete
// and synced: a failed write leaves the old file as it was and nothing
// partial. False with the reason on failure.
bool WriteWholeFile(const QString &fileName, const QByteArray &bytes, QString &reason)
{
    reason = FileTarget::Refusal(fileName);
    if (!reason.isEmpty())
        return false;
    QSaveFile file(fileName);
    // Unbuffered, so that a write that does not fit fails where it happens.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = file.errorString();
        return false;
    }
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count =
                file.write(bytes.constData() + written, qMin(kChunkBytes, bytes.size() - written));
        if (count <= 0) {
            reason = file.errorString();
            file.cancelWriting();
            return false;
        }
        written += count;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    // The rename is only lasting once the folder is on the disk too.
    reason = FileTarget::SyncFolder(FileTarget::FinalTarget(fileName));
    return reason.isEmpty();
}

// Reads the file into `text` as far as its text goes.
bool ReadFileText(const QString &fileName, uAneFile::TFileText &text, QString &reason)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        reason = file.errorString();
        return false;
    }
    if (!text.Read(file, reason))
        return false;
    text.Finish();
    return true;
}

} // namespace

bool TfrmDataView::Pump(int position)
{
    const QPointer<TfrmDataView> self(this);
    FProgressBar->setValue(position);
    QCoreApplication::processEvents();
    return !self.isNull();
}

void TfrmDataView::ShowFileError(const QString &message)
{
    TPublicHelper::MessageBox(message, MessageBoxFlags::MB_ICONSTOP);
}

QString TfrmDataView::ChooseFileToWrite(const QString &extension, const QString &promptKey)
{
    if (CheckBusy())
        return QString();
    SaveDialog->DefaultExt = QStringLiteral("*.") + extension;
    SaveDialog->Filter = QStringLiteral("*.%1|*.%1").arg(extension);
    SaveDialog->FileName.clear();
    if (!SaveDialog->Execute(this))
        return QString();
    const QString fileName = SaveDialog->FileName;
    // The old file is replaced only once the new one is complete.
    if (QFileInfo::exists(fileName)) {
        QString prompt =
                GetLanguageText(promptKey, QStringLiteral("%s already exists. Do you want to replace it?"));
        if (TPublicHelper::MessageBox(prompt.replace(QStringLiteral("%s"), fileName), 36) ==
            MessageBoxFlags::IDNO)
            return QString();
    }
    return fileName;
}

QString TfrmDataView::SaveData()
{
    const QString fileName =
            ChooseFileToWrite(QStringLiteral("ane"), QStringLiteral("Message.SaveFileExistsPrompt"));
    if (!fileName.isEmpty())
        SaveData(fileName, -1);
    return fileName;
}

bool TfrmDataView::SaveData(const QString &FileName, int DataGroupIndex)
{
    if (Busy() || IsEmpty())
        return false;
    // The rows are gathered here while events run, in which the user may
    // close the window; freed then, it would take its rows along and leave
    // the old file without a word. Its free waits instead until the save has
    // ended, so that the file is written whole and the user hears of a
    // failed write. Only then does the window go.
    const FormFactory::THandlingScope saving(this);
    const QPointer<TfrmDataView> self(this);
    FSaving = true;
    const int recNo = cdsData->RecNo(cdsData->CurrentRow());
    cdsData->DisableControls();
    setEnabled(false);
    const auto restore = qScopeGuard([this, self, recNo] {
        if (!self)
            return;
        FProgressBar->hide();
        cdsData->Locate(recNo);
        cdsData->EnableControls();
        setEnabled(true);
        FSaving = false;
    });

    const int rows = cdsData->RecordCount();
    FProgressBar->setRange(0, rows);
    FProgressBar->setValue(0);
    FProgressBar->show();
    if (!Pump(0))
        return false;

    QByteArray lines;
    lines.reserve(static_cast<qsizetype>(rows) * 48);
    uAneFile::TAneFields fields;
    uAneFile::TMeaValueTexts values;
    TPumpClock clock;
    for (int row = 0; row < rows; ++row) {
        if (DataGroupIndex == -1 || cdsData->DataGroupIndex(row) == DataGroupIndex) {
            fields[uAneFile::afDate] = cdsData->Text(row, ReadingFields::Date);
            fields[uAneFile::afTime] = cdsData->Text(row, ReadingFields::Time);
            fields[uAneFile::afMeaValue] = values.Text(cdsData->MeaValue(row));
            fields[uAneFile::afUnit] = cdsData->Text(row, ReadingFields::Unit);
            fields[uAneFile::afMode] = cdsData->Text(row, ReadingFields::Mode);
            fields[uAneFile::afArea] = cdsData->Text(row, ReadingFields::Area);
            fields[uAneFile::afTemperature] = cdsData->Text(row, ReadingFields::Temperature);
            fields[uAneFile::afTempUnit] = cdsData->Text(row, ReadingFields::TempUnit);
            uAneFile::AppendLine(lines, fields);
        }
        if (clock.Due(row + 1) && !Pump(row + 1))
            return false;
    }
    FProgressBar->setValue(rows);
    if (lines.isEmpty())
        return false;

    // The disk may take its time (the file is synced before it replaces the
    // old one): events keep running meanwhile.
    QString reason;
    bool written = false;
    if (!RunWhilePumping([&] { written = WriteWholeFile(FileName, lines, reason); }, rows))
        return false;
    if (!written)
        ShowFileError(FileError("Unable to write to", FileName, reason));
    return written;
}

bool TfrmDataView::RunWhilePumping(const std::function<void()> &work, int position)
{
    std::future<void> done = std::async(std::launch::async, work);
    bool alive = true;
    while (done.wait_for(std::chrono::milliseconds(kPumpIntervalMs)) != std::future_status::ready) {
        // Once the window is gone nothing of it is touched; the work still
        // ends before the caller's data does.
        if (alive)
            alive = Pump(position);
    }
    done.get();
    return alive;
}

QString TfrmDataView::OpenData()
{
    if (CheckBusy())
        return QString();
    if (!OpenDialog->Execute(this))
        return QString();
    const QString fileName = OpenDialog->FileName;
    OpenData(fileName);
    return fileName;
}

bool TfrmDataView::OpenData(const QString &FileName)
{
    if (Busy() || !IsRegularFile(FileName))
        return false;
    const QPointer<TfrmDataView> self(this);
    FLoading = true;
    setEnabled(false);
    cdsData->DisableControls();
    const auto restore = qScopeGuard([this, self] {
        if (!self)
            return;
        cdsData->EnableControls();
        FProgressBar->hide();
        setEnabled(true);
        FLoading = false;
    });

    // Read on a worker; the bytes are looked at as they arrive, so that
    // the number of lines is known when reading ends.
    uAneFile::TFileText text;
    QString reason;
    bool read = false;
    if (!RunWhilePumping([&] { read = ReadFileText(FileName, text, reason); }, 0))
        return false;
    if (!read) {
        ShowFileError(FileError("Unable to read", FileName, reason));
        return false;
    }
    const qsizetype lineCount = text.LineCount();
    if (lineCount == 0)
        return false;

    const int base = cdsData->RecordCount();
    const int group = ++FDataGroupIndex;
    FProgressBar->setRange(0, ProgressMaximum(lineCount));
    FProgressBar->setValue(0);
    FProgressBar->show();
    if (!Pump(0))
        return false;

    // The text comes a run of lines at a time, each run decoded as it is
    // needed and its bytes dropped.
    TReadingValues values;
    values.DataGroupIndex = group;
    uAneFile::TAneFields fields;
    int accepted = 0;
    TPumpClock clock;
    QString run;
    qsizetype i = 0;
    while (text.Next(run)) {
        uAneFile::TLineReader reader(run);
        QStringView line;
        for (; reader.Next(line); ++i) {
            if (uAneFile::SplitLine(line, fields)) {
                values.RecNo = base + ++accepted;
                values.MeaValue = uAneFile::ReadMeaValue(fields[uAneFile::afMeaValue]);
                values.Texts = {fields[uAneFile::afUnit],
                                fields[uAneFile::afMode],
                                fields[uAneFile::afArea],
                                fields[uAneFile::afTemperature],
                                uAneFile::ReadTempUnit(fields[uAneFile::afTempUnit]),
                                fields[uAneFile::afTime],
                                fields[uAneFile::afDate]};
                cdsData->Append(values);
            }
            if (clock.Due(i + 1) && !Pump(ProgressMaximum(i)))
                return false;
        }
    }
    return true;
}

QString TfrmDataView::ExportData()
{
    const QString fileName =
            ChooseFileToWrite(QStringLiteral("xls"), QStringLiteral("Message.ExportFileExistsPrompt"));
    if (!fileName.isEmpty())
        ExportData(fileName, -1);
    return fileName;
}

bool TfrmDataView::ExportData(const QString &FileName, int DataGroupIndex)
{
    if (Busy() || IsEmpty())
        return false;
    FExporting = true;
    const int recNo = cdsData->RecNo(cdsData->CurrentRow());
    cdsData->DisableControls();
    const auto restore = qScopeGuard([this, recNo] {
        if (cdsData->Filtered())
            cdsData->ClearFilter();
        cdsData->Locate(recNo);
        cdsData->EnableControls();
        FExporting = false;
    });
    if (DataGroupIndex != -1)
        cdsData->SetGroupFilter(DataGroupIndex);
    cdsData->First();
    try {
        return uExportXlsUtils::ExportDataSetToXls(cdsData, FileName, QString());
    } catch (const Exception &error) {
        ShowFileError(error.Message());
        return false;
    }
}
