/*
 * Checks that the data view's readings go to and from comma-separated files without loss. Readings
 * appended or opened become rows of the view's data set. SaveData writes each row as one CR LF
 * line, and OpenData reads such lines back, with each successful file starting a new data group.
 * The tests cover the line-parsing rules, hostile input, failed writes that leave old files intact
 * and report one message each, the open and save dialogs, and refusal of other operations while a
 * load or save runs. They also free the view or its window while a read or save is in progress.
 */
#include "DataViewTest.h"
#include "FileSizeLimit.h"
#include "ReadingTable.h"

#include <QPointer>
#include <QProgressBar>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <utility>

namespace {

using Files = DataViewTest;
using MessageBoxFlags::IDNO;
using MessageBoxFlags::IDYES;

// Reads a cell through the data set's Text and turns it into a QString, so fields of two views can
// be compared as text.
QString Field(TfrmDataView *view, int row, int field)
{
    return view->DataSet()->Text(row, field).toString();
}

// Three rows: a velocity reading, a flow reading whose temperature and temperature unit are empty,
// and one whose tiny value the saved file writes in exponent form.
void AppendReadings(TfrmDataView *view)
{
    view->AppendData(QStringLiteral("m/s"), QStringLiteral("VEL"), QStringLiteral("m2"),
                     QStringLiteral("23.5"), QStringLiteral("\u00B0C"), QStringLiteral("2024-05-01"),
                     QStringLiteral("12:00:00"), 2.35);
    view->AppendData(QStringLiteral("m3/s"), QStringLiteral("FLOW"), QStringLiteral("m2"), QString(),
                     QString(), QStringLiteral("2024-05-01"), QStringLiteral("12:00:01"), 1234.5);
    view->AppendData(QStringLiteral("ft/m"), QStringLiteral("VEL"), QStringLiteral("ft2"),
                     QStringLiteral("74.3"), QStringLiteral("\u00B0F"), QStringLiteral("2024-05-01"),
                     QStringLiteral("12:00:02"), 0.000001);
}

// Includes hidden entries, so a temporary file left by a failed save would show up here.
QStringList FolderEntries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The parameter is true when the locale's decimal separator is a comma.
class RoundTrip : public Files, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RoundTrip, SavedReadingsOpenAsTheSameRowsUnderEitherDecimalSeparator)
{
    const bool comma = GetParam();
    // The file bytes checked below are the same for both parameters, so the saved format must not
    // follow these separators.
    const TLocaleSeparators locale(comma ? QStringLiteral(",") : QStringLiteral("."),
                                   comma ? QStringLiteral(".") : QStringLiteral(","));
    AppendReadings(view);
    // Locate takes the 1-based record number: record 2 is row 1, and the save must leave it
    // current.
    view->DataSet()->Locate(2);
    const QString file = Path(QStringLiteral("readings.ane"));
    // A group of -1 saves every group; the later tests pass 1 and 5 to pick one group.
    ASSERT_TRUE(view->SaveData(file, -1));
    EXPECT_EQ(view->DataSet()->CurrentRow(), 1); // the current row is kept
    EXPECT_FALSE(view->Busy());
    EXPECT_TRUE(view->isEnabled());
    EXPECT_TRUE(view->ProgressBar()->isHidden());
    // Each line holds date, time, value, unit, mode, area, temperature and temperature unit, in
    // that order. Empty texts stay as empty items, and 0.000001 is written as 1E-6.
    EXPECT_EQ(ReadAll(file), QByteArray("2024-05-01,12:00:00,2.35,m/s,VEL,m2,23.5,\xC2\xB0"
                                        "C\r\n"
                                        "2024-05-01,12:00:01,1234.5,m3/s,FLOW,m2,,\r\n"
                                        "2024-05-01,12:00:02,1E-6,ft/m,VEL,ft2,74.3,\xC2\xB0"
                                        "F\r\n"));

    // A fresh view, so the opened rows start at record 1 in group 0.
    TfrmDataView *opened = MakeView();
    ASSERT_TRUE(opened->OpenData(file));
    ASSERT_EQ(opened->RecordCount(), 3);
    const double values[] = {2.35, 1234.5, 0.000001};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(opened->DataSet()->RecNo(row), row + 1);
        EXPECT_EQ(opened->DataSet()->MeaValue(row), values[row]);
        EXPECT_EQ(opened->DataSet()->DataGroupIndex(row), 0);
        for (int field : {ReadingFields::Unit, ReadingFields::Mode, ReadingFields::Area,
                          ReadingFields::Temperature, ReadingFields::Time, ReadingFields::Date})
            EXPECT_EQ(Field(opened, row, field), Field(view, row, field));
    }
    // A flow reading's empty temperature unit comes back as Celsius.
    EXPECT_EQ(Field(opened, 1, ReadingFields::TempUnit), QStringLiteral("\u00B0C"));
    EXPECT_EQ(Field(opened, 2, ReadingFields::TempUnit), QStringLiteral("\u00B0F"));
    // After a file is read, the current row is the last row read.
    EXPECT_EQ(opened->DataSet()->CurrentRow(), 2);
    FreeView(opened);
}
INSTANTIATE_TEST_SUITE_P(DecimalPointAndComma, RoundTrip, ::testing::Values(false, true));

// Record numbers run on across files (1 to 7), the group index is 0 for the first file's four rows
// and 1 for the next three, and the last row read is current.
TEST_F(Files, EachOpenedFileIsANewGroupNumberedOnWithoutAGap)
{
    ASSERT_TRUE(view->OpenData(ReadingsFile(QStringLiteral("a.ane"), 4)));
    ASSERT_TRUE(view->OpenData(ReadingsFile(QStringLiteral("b.ane"), 3)));
    ASSERT_EQ(view->RecordCount(), 7);
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(view->DataSet()->RecNo(row), row + 1);
        EXPECT_EQ(view->DataSet()->DataGroupIndex(row), row < 4 ? 0 : 1);
    }
    EXPECT_EQ(view->DataSet()->CurrentRow(), 6);
}

TEST_F(Files, LinesAreReadByTheReadingRules)
{
    Write(Path(QStringLiteral("rules.ane")),
          "2024-05-01,12:00:00,2.5\r\n" // three fields
          "\r\n   \r\n" // blank lines
          "just words\r\n" // no comma
          "2024-05-01,12:00:01,fast,m/s,VEL,m2,23.5,\xC2\xB0"
          "f\r\n" // word value, lower-case f
          "2024-05-01,12:00:02,3,m/s,VEL,m,2,23.5,\xE2\x84\x89\r\n" // comma in a text shifts fields
          " 2024-05-01 , 12:00:03 , 4 ,km/h,VELOCITY,square,123.45,F,x,y\n" // blanks, long texts, extra items
          "a,b\r"
          "2024-05-01,12:00:04,1e400,m/s\r\n" // beyond a double's range
          "2024-05-01,12:00:05,-1e400,m/s\r\n");
    ASSERT_TRUE(view->OpenData(Path(QStringLiteral("rules.ane"))));
    // Blank lines and the line without a comma add no rows. A lone CR ends the "a,b" line. So
    // seven of the ten non-blank lines become rows.
    ASSERT_EQ(view->RecordCount(), 7);
    // Items are trimmed and overlong texts are cut: VELOCITY keeps 6 characters and 123.45 keeps
    // 5. A word value or an out-of-range value reads as 0. Of the units shown, only F gives
    // Fahrenheit; a lower-case f or a shifted item gives Celsius.
    const struct
    {
        double value;
        QStringList texts; // Unit, Mode, Area, Temperature, TempUnit, Time, Date
    } rows[] = {
            {2.5, {"", "", "", "", "\u00B0C", "12:00:00", "2024-05-01"}},
            {0, {"m/s", "VEL", "m2", "23.5", "\u00B0C", "12:00:01", "2024-05-01"}},
            {3, {"m/s", "VEL", "m", "2", "\u00B0C", "12:00:02", "2024-05-01"}},
            {4, {"km/h", "VELOCI", "square", "123.4", "\u00B0F", "12:00:03", "2024-05-01"}},
            {0, {"", "", "", "", "\u00B0C", "b", "a"}},
            {0, {"m/s", "", "", "", "\u00B0C", "12:00:04", "2024-05-01"}},
            {0, {"m/s", "", "", "", "\u00B0C", "12:00:05", "2024-05-01"}},
    };
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(view->DataSet()->MeaValue(row), rows[row].value) << row;
        // The texts are compared in the order of the table, starting at FirstText.
        for (int i = 0; i < ReadingFields::TextCount; ++i)
            EXPECT_EQ(Field(view, row, ReadingFields::FirstText + i), rows[row].texts[i]) << row << " " << i;
    }
}

TEST_F(Files, FilesWithoutLinesAndThingsThatAreNoFilesAddNothing)
{
    Write(Path(QStringLiteral("empty.ane")), QByteArray());
    // An empty file, a missing path, an empty name, a folder and a named pipe all give false, and
    // none of them shows a message.
    EXPECT_FALSE(view->OpenData(Path(QStringLiteral("empty.ane"))));
    EXPECT_FALSE(view->OpenData(Path(QStringLiteral("missing.ane"))));
    EXPECT_FALSE(view->OpenData(QString()));
    EXPECT_FALSE(view->OpenData(dir.path()));
    const QByteArray fifo = QFile::encodeName(Path(QStringLiteral("pipe.ane")));
    // The pipe has no writer, so a blocking open for reading would hang the test. OpenData has to
    // return false instead.
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    EXPECT_FALSE(view->OpenData(Path(QStringLiteral("pipe.ane")))); // and does not wait for a writer
    EXPECT_TRUE(Messages().isEmpty());

    // None of them took a group number: the next file is group 0.
    Write(Path(QStringLiteral("blank.ane")), "\r\n \r\n\t\r\n");
    // A file of blank lines counts as opened even though it adds no rows, and it takes group 0.
    // That is why the next file's row is in group 1.
    EXPECT_TRUE(view->OpenData(Path(QStringLiteral("blank.ane"))));
    EXPECT_EQ(view->RecordCount(), 0);
    ASSERT_TRUE(view->OpenData(ReadingsFile(QStringLiteral("one.ane"), 1)));
    EXPECT_EQ(view->DataSet()->DataGroupIndex(0), 1);
    EXPECT_FALSE(view->Busy());
    EXPECT_TRUE(view->isEnabled());
}

// Each case is read by its own view. A row count of -1 means only the field-length bound is
// checked, not the count.
TEST_F(Files, BadInputGivesTheRowsItsLinesHold)
{
    QByteArray garbage;
    for (int i = 0; i < 200000; ++i)
        garbage += static_cast<char>((i * 7919) % 256);
    const struct
    {
        const char *name;
        QByteArray bytes;
        int rows;
    } cases[] = {
            {"binary garbage", garbage, -1},
            {"NUL bytes", QByteArray("a,b\r\n\0\0\0c,d\r\n", 14), 1},
            {"a 10 MB line", "x," + QByteArray(10 << 20, 'y') + "\r\na,b\r\n", 2},
            {"100,000 commas", QByteArray(100000, ',') + "\r\n", 1},
            {"invalid UTF-8",
             "2024-05-01,12:00:00,1,m/s,VEL,m2,\xFF\xFE\xFD,\xB0"
             "F\r\n",
             1},
            {"UTF-16 with an odd byte count",
             QByteArray("\xFF\xFE"
                        "a\0,\0b\0\r\0\n\0c",
                        13),
             1},
            {"missing fields", "a,\r\n,\r\n,,,,,,,,,,,,\r\n", 3},
    };
    for (const auto &c : cases) {
        TfrmDataView *reader = MakeView();
        const QString path = Path(QStringLiteral("bad.ane"));
        Write(path, c.bytes);
        // The result of the open is not checked here; only the rows it left count.
        reader->OpenData(path);
        if (c.rows >= 0) {
            EXPECT_EQ(reader->RecordCount(), c.rows) << c.name;
        }
        for (int row = 0; row < reader->RecordCount(); ++row) {
            for (int field = ReadingFields::FirstText;
                 field < ReadingFields::FirstText + ReadingFields::TextCount; ++field)
                EXPECT_LE(Field(reader, row, field).size(), 2 * TReadingTable::FieldSize(field)) << c.name;
        }
        EXPECT_FALSE(reader->Busy()) << c.name;
        FreeView(reader);
    }
}

// Tested both with the last reading ending in CR LF and without it.
TEST_F(Files, OddLastByteOfAUtf16FileDamagesNoReading)
{
    // "echo >> file.ane" adds one byte, a line feed, to a UTF-16 file; with
    // or without a line end before it the last reading keeps its fields.
    for (const QString &last : {QStringLiteral("68,\u00B0F"), QStringLiteral("68,F\r\n")}) {
        TfrmDataView *reader = MakeView();
        QByteArray bytes("\xFF\xFE");
        // Encodes the line as UTF-16LE after the byte order mark. The single '\n' byte appended
        // next makes the byte count odd.
        bytes += QStringEncoder(QStringConverter::Utf16LE)(
                QStringLiteral("2024-05-01,12:00:00,2.5,m/s,VEL,,") + last);
        bytes += '\n';
        Write(Path(QStringLiteral("odd.ane")), bytes);
        ASSERT_TRUE(reader->OpenData(Path(QStringLiteral("odd.ane")))) << last.toStdString();
        ASSERT_EQ(reader->RecordCount(), 1) << last.toStdString();
        EXPECT_EQ(Field(reader, 0, ReadingFields::Temperature), QStringLiteral("68")) << last.toStdString();
        EXPECT_EQ(Field(reader, 0, ReadingFields::TempUnit), QStringLiteral("\u00B0F")) << last.toStdString();
        EXPECT_EQ(reader->DataSet()->MeaValue(0), 2.5) << last.toStdString();
        FreeView(reader);
    }
}

TEST_F(Files, NothingIsSavedFromAnEmptyViewOrAnEmptyGroup)
{
    // An empty view saves nothing and creates no file.
    EXPECT_FALSE(view->SaveData(Path(QStringLiteral("none.ane")), -1));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("none.ane"))));
    AppendReadings(view);
    // Appended readings are all in group 0, so group 5 has no rows and again no file is made.
    EXPECT_FALSE(view->SaveData(Path(QStringLiteral("none.ane")), 5));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("none.ane"))));
}

TEST_F(Files, SavingOneGroupWritesOnlyItsRows)
{
    AppendReadings(view);
    // The appended rows stay group 0 and the opened file becomes group 1. Saving group 1 must
    // reproduce that file byte for byte.
    view->OpenData(ReadingsFile(QStringLiteral("more.ane"), 2));
    ASSERT_TRUE(view->SaveData(Path(QStringLiteral("group1.ane")), 1));
    EXPECT_EQ(ReadAll(Path(QStringLiteral("group1.ane"))), ReadAll(Path(QStringLiteral("more.ane"))));
}

TEST_F(Files, FailedWriteLeavesTheOldFileAndTellsWhy)
{
    AppendReadings(view);
    const QString old = Path(QStringLiteral("old.ane"));
    Write(old, "old readings\r\n");
    QDir(dir.path()).mkdir(QStringLiteral("folder.ane"));
    bool saved = true;
    {
        // This save runs while a TFileSizeLimit of 8 is in scope. The braces end the limit before
        // the other cases run.
        const TFileSizeLimit full(8);
        saved = view->SaveData(old, -1);
    }
    EXPECT_FALSE(saved);
    // Three more failures: a folder that does not exist, a path that is itself a folder, and a
    // named pipe with no reader.
    EXPECT_FALSE(view->SaveData(Path(QStringLiteral("missing/readings.ane")), -1));
    EXPECT_FALSE(view->SaveData(Path(QStringLiteral("folder.ane")), -1));
    const QString pipe = Path(QStringLiteral("pipe.ane"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(view->SaveData(pipe, -1)); // neither waits for a reader nor replaces the pipe
    EXPECT_FALSE(QFileInfo(pipe).isFile());

    EXPECT_EQ(ReadAll(old), QByteArray("old readings\r\n"));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("folder.ane"))).isDir());
    // Nothing partial is left beside the old file.
    for (const QString &entry : FolderEntries(dir.path()))
        EXPECT_TRUE(QStringList({QStringLiteral("Config.ini"), QStringLiteral("folder.ane"),
                                 QStringLiteral("language"), QStringLiteral("old.ane")})
                            .contains(entry))
                << qPrintable(entry);
    // One message for each of the four failures; the last one was shown with the stop icon.
    const QStringList messages = Messages();
    ASSERT_EQ(messages.size(), 4);
    for (const QString &message : messages)
        EXPECT_TRUE(message.startsWith(QStringLiteral("Unable to write to "))) << qPrintable(message);
    EXPECT_EQ(dialogs->LastQuestion().flags, MessageBoxFlags::MB_ICONSTOP);
    // The view is usable afterwards.
    EXPECT_FALSE(view->Busy());
    EXPECT_TRUE(view->isEnabled());
    // The old file can still be replaced once the failures are over.
    EXPECT_TRUE(view->SaveData(old, -1));
}

TEST_F(Files, SaveDialogAsksBeforeReplacingAndReturnsTheChosenName)
{
    AppendReadings(view);
    const QString file = Path(QStringLiteral("chosen.ane"));
    // With no scripted answer, the save dialog counts as cancelled and the call returns an empty
    // name.
    EXPECT_EQ(view->SaveData(), QString()); // cancelled
    const TScriptedDialogProvider::TQuestion asked = dialogs->LastQuestion();
    EXPECT_EQ(asked.options.defaultExt, QStringLiteral("*.ane"));
    EXPECT_EQ(asked.options.filter, QStringLiteral("*.ane|*.ane"));
    EXPECT_EQ(asked.options.fileName, QString());

    dialogs->AnswerFile(file);
    EXPECT_EQ(view->SaveData(), file);
    EXPECT_EQ(ReadAll(file).count("\r\n"), 3);

    // An existing target makes SaveData ask before replacing. With IDNO it returns an empty name
    // and the file keeps its bytes.
    Write(file, "keep me");
    dialogs->AnswerFile(file);
    dialogs->AnswerMessage(IDNO);
    EXPECT_EQ(view->SaveData(), QString());
    EXPECT_EQ(ReadAll(file), QByteArray("keep me"));
    EXPECT_EQ(dialogs->LastQuestion().text,
              file + QStringLiteral(" already exists. Do you want to replace it?"));
    EXPECT_EQ(dialogs->LastQuestion().flags, 36);

    // With IDYES the file is replaced by the three saved lines.
    dialogs->AnswerFile(file);
    dialogs->AnswerMessage(IDYES);
    EXPECT_EQ(view->SaveData(), file);
    EXPECT_EQ(ReadAll(file).count("\r\n"), 3);
}

TEST_F(Files, OpenDialogReadsTheChosenFileAndRemembersIt)
{
    const QString file = ReadingsFile(QStringLiteral("two.ane"), 2);
    // Cancelled, as no file answer is scripted.
    EXPECT_EQ(view->OpenData(), QString());
    dialogs->AnswerFile(file);
    EXPECT_EQ(view->OpenData(), file);
    EXPECT_EQ(view->RecordCount(), 2);
    dialogs->AnswerFile(Path(QStringLiteral("gone.ane")));
    // The dialog's choice is returned even though the file is missing and no rows were read.
    EXPECT_EQ(view->OpenData(), Path(QStringLiteral("gone.ane"))); // named, though nothing was read
    // The third dialog opened preset to the file that was chosen before it.
    EXPECT_EQ(dialogs->LastQuestion().options.fileName, file);
    EXPECT_EQ(dialogs->LastQuestion().options.filter, QStringLiteral("*.ane|*.ane"));
}

TEST_F(Files, OperationsWhileAFileIsReadOrWrittenAreRefusedWithAWarning)
{
    // 20,000 rows make the load run events while it reads, so the zero-delay timer fires inside
    // OpenData.
    const QString file = ReadingsFile(QStringLiteral("big.ane"), 20000);
    bool ran = false;
    QStringList refusedWhileLoading;
    QTimer::singleShot(0, [&] {
        ran = true;
        EXPECT_TRUE(view->Loading());
        EXPECT_FALSE(view->isEnabled());
        view->ClearData();
        view->PrintData();
        EXPECT_EQ(view->SaveData(), QString());
        EXPECT_EQ(view->ExportData(), QString());
        EXPECT_EQ(view->OpenData(), QString());
        EXPECT_FALSE(view->OpenData(file));
        EXPECT_FALSE(view->SaveData(Path(QStringLiteral("x.ane")), -1));
        EXPECT_FALSE(view->ExportData(Path(QStringLiteral("x.xls")), -1));
        refusedWhileLoading = Messages();
    });
    ASSERT_TRUE(view->OpenData(file));
    ASSERT_TRUE(ran);
    // Eight calls are refused but only five warnings are expected, all with the same text, and
    // neither x file appears.
    EXPECT_EQ(refusedWhileLoading, QStringList(5, QStringLiteral("Open data is runing, operate fail!")));
    EXPECT_EQ(dialogs->LastQuestion().flags, 48);
    EXPECT_EQ(view->RecordCount(), 20000);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("x.ane"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("x.xls"))));

    dialogs->ClearQuestions();
    ran = false;
    // While a save runs, ClearData is refused with one warning and every row survives.
    QTimer::singleShot(0, [&] {
        ran = true;
        EXPECT_TRUE(view->Saving());
        view->ClearData();
    });
    ASSERT_TRUE(view->SaveData(Path(QStringLiteral("copy.ane")), -1));
    ASSERT_TRUE(ran);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("Save data is runing, operate fail!")});
    EXPECT_EQ(view->RecordCount(), 20000);
}

TEST_F(Files, ViewFreedWhileReadingStopsSafely)
{
    const QString file = ReadingsFile(QStringLiteral("big.ane"), 20000);
    // OpenData must return false once its own view is freed from an event it runs. FreeView also
    // clears the fixture's pointer, as checked next.
    QTimer::singleShot(0, [this] { FreeView(view); });
    EXPECT_FALSE(view->OpenData(file));
    EXPECT_EQ(view, nullptr);
}

// Where a close lands while a save gathers its rows: before the first row,
// or amid them (the bar has moved). Either way the window goes only once the
// file is written, whole and new.
struct TGathering
{
    const char *name;
    bool amidTheRows;

    // Amid the rows means a bar position strictly between 0 and the row count. For 600,000 rows,
    // 120,000 is amid, 0 is before the first row, and 600,000 is neither.
    bool Here(int position, int rows) const
    {
        return amidTheRows ? position > 0 && position < rows : position == 0;
    }
};

const TGathering kGathering[] = {{"BeforeTheFirstRow", false}, {"AmidTheRows", true}};

// Lets googletest print the parameter by its name.
void PrintTo(const TGathering &phase, std::ostream *os)
{
    *os << phase.name;
}

class ClosingWhileGathering : public Files, public ::testing::WithParamInterface<TGathering>
{
};

TEST_P(ClosingWhileGathering, SaveEndsWithTheWholeNewFileBeforeTheWindowGoes)
{
    // A module of the main window: owned by its tab's sheet and docked in it.
    FreeView(view);
    const QPointer<QWidget> sheet = new QWidget;
    view = TfrmBase::Create<TfrmDataView>(sheet, sheet);
    // Enough rows that events run a few times while they are gathered (every
    // 15 ms: here about every 120,000 rows).
    constexpr int kRows = 600000;
    AddRows(kRows);
    const QString whole = Path(QStringLiteral("whole.ane"));
    // A save of the same rows with no close, kept as the expected bytes.
    ASSERT_TRUE(view->SaveData(whole, -1));
    const QString folder = Path(QStringLiteral("files"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/readings.ane");
    Write(file, "old readings\r\n");
    dialogs->ClearQuestions();

    // Closed as the main window closes a module: the window is freed, then
    // its tab's sheet.
    const QPointer<TfrmDataView> saving(std::exchange(view, nullptr));
    bool landed = false;
    QTimer close;
    close.setInterval(0);
    // Runs on each event-loop pass. It acts only once the save is in the chosen phase, then frees
    // the window and its sheet and stops the timer.
    QObject::connect(&close, &QTimer::timeout, [&] {
        if (!saving || !saving->Saving() || !GetParam().Here(saving->ProgressBar()->value(), kRows))
            return;
        close.stop();
        landed = true;
        saving->Free();
        FormFactory::FreeForm(sheet);
    });
    close.start();
    const bool saved = saving->SaveData(file, -1);
    close.stop();

    EXPECT_TRUE(landed);
    EXPECT_TRUE(saved);
    // The file written while the window closed matches the undisturbed save byte for byte. Only
    // that file remains in the folder.
    EXPECT_TRUE(ReadAll(file) == ReadAll(whole)) << ReadAll(file).left(100).constData();
    EXPECT_EQ(FolderEntries(folder), QStringList{QStringLiteral("readings.ane")});
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
    // Posted events are delivered before both guarded pointers are checked for null.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(saving.isNull());
    EXPECT_TRUE(sheet.isNull());
    FormFactory::FreeForm(sheet); // when not closed after all
}

// Names each instance after its phase.
INSTANTIATE_TEST_SUITE_P(Phases, ClosingWhileGathering, ::testing::ValuesIn(kGathering),
                         [](const ::testing::TestParamInfo<TGathering> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
