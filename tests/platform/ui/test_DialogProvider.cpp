/*
 * Tests the dialog seam. A TScriptedDialogs in scope becomes DialogProvider::Current(). It answers
 * each dialog from answers prepared beforehand and records every question with its kind, text,
 * caption, flags and file options. Dialogs left unanswered get fixed answers: a message box gets
 * one chosen from its flags, and a file dialog is cancelled with its name left alone. Leaving the
 * scope restores the earlier provider, and ToQtFilter turns pipe-separated filter pairs into Qt
 * name filters.
 */
#include "DialogProvider.h"
#include "ScriptedDialogProvider.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace {

TEST(DialogProvider, ScriptedProviderRecordsQuestionsAndGivesPreparedAnswers)
{
    TScriptedDialogs dialogs;
    // The answers are prepared before any dialog is asked, and each call below takes the answer
    // prepared for its kind.
    dialogs->AnswerMessage(MessageBoxFlags::IDYES);
    dialogs->AnswerFile(QStringLiteral("/tmp/readings.ane"));
    dialogs->AnswerPrinterSetup(true);

    // The prepared IDYES comes back as the plain int 6 that callers compare against.
    EXPECT_EQ(
        DialogProvider::Current().MessageBox(nullptr, QStringLiteral("Replace?"), QStringLiteral("Info"), 36),
        6);
    TFileDialogOptions options{
        QStringLiteral("Save"), QStringLiteral("*.ane|*.ane"), QStringLiteral("*.ane"), {}, {}};
    // SaveFile writes the prepared path into options.fileName and reports success.
    EXPECT_TRUE(DialogProvider::Current().SaveFile(nullptr, options));
    EXPECT_EQ(options.fileName, QStringLiteral("/tmp/readings.ane"));
    QPrinter printer;
    EXPECT_TRUE(DialogProvider::Current().PrinterSetup(nullptr, printer, QStringLiteral("Print setup")));
    // Prepared after PrinterSetup, so it serves the PrintDialog below, which switches the printer
    // to PDF output into this file.
    dialogs->AnswerPrintToFile(QStringLiteral("/tmp/report.pdf"));
    EXPECT_TRUE(DialogProvider::Current().PrintDialog(nullptr, printer, 7, QStringLiteral("Print")));
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), QStringLiteral("/tmp/report.pdf"));
    // No print answer is left, so this dialog is cancelled, yet it is still recorded: message box,
    // save, printer setup and two print dialogs make the five questions checked next.
    EXPECT_FALSE(DialogProvider::Current().PrintDialog(nullptr, printer, 1, QString()));

    ASSERT_EQ(dialogs->Questions().size(), 5);
    EXPECT_EQ(dialogs->Questions().at(3).kind, TScriptedDialogProvider::TKind::PrintDialog);
    EXPECT_EQ(dialogs->Questions().at(3).flags, 7);
    const auto &box = dialogs->Questions().at(0);
    EXPECT_EQ(box.kind, TScriptedDialogProvider::TKind::MessageBox);
    EXPECT_EQ(box.text, QStringLiteral("Replace?"));
    EXPECT_EQ(box.caption, QStringLiteral("Info"));
    EXPECT_EQ(box.flags, 36);
    EXPECT_EQ(dialogs->Questions().at(1).options.filter, QStringLiteral("*.ane|*.ane"));
    EXPECT_EQ(dialogs->Questions().at(2).caption, QStringLiteral("Print setup"));
}

struct UnansweredCase
{
    int flags;
    int answer;
};

// Makes gtest name a failing case by its flags rather than dumping its bytes.
void PrintTo(const UnansweredCase &c, std::ostream *os)
{
    *os << "flags " << c.flags;
}

class UnansweredBoxTest : public ::testing::TestWithParam<UnansweredCase>
{
};

TEST_P(UnansweredBoxTest, UnansweredBoxGetsTheHarmlessAnswer)
{
    TScriptedDialogs dialogs;
    EXPECT_EQ(DialogProvider::Current().MessageBox(nullptr, QStringLiteral("t"), QString(), GetParam().flags),
              GetParam().answer);
}

// The expected answer depends on the flags alone: 36 and 52 give 7, 1 gives 2, and the rest give
// 1.
INSTANTIATE_TEST_SUITE_P(Flags, UnansweredBoxTest,
                         ::testing::Values(UnansweredCase{0, 1}, UnansweredCase{16, 1}, UnansweredCase{36, 7},
                                           UnansweredCase{48, 1}, UnansweredCase{52, 7},
                                           UnansweredCase{1, 2}));

TEST(DialogProvider, UnansweredFileDialogsAreCancelledAndKeepTheName)
{
    TScriptedDialogs dialogs;
    TFileDialogOptions options;
    options.fileName = QStringLiteral("last.ane");
    // Nothing is prepared, so OpenFile reports a cancel and the earlier name stays for the next
    // dialog.
    EXPECT_FALSE(DialogProvider::Current().OpenFile(nullptr, options));
    EXPECT_EQ(options.fileName, QStringLiteral("last.ane"));
    // An empty prepared name also counts as a cancel.
    dialogs->AnswerFile(QString());
    EXPECT_FALSE(DialogProvider::Current().SaveFile(nullptr, options));
}

TEST(DialogProvider, ScriptedProviderIsRemovedWithItsScope)
{
    IDialogProvider *before = &DialogProvider::Current();
    {
        TScriptedDialogs dialogs;
        EXPECT_EQ(&DialogProvider::Current(), &*dialogs);
    }
    EXPECT_EQ(&DialogProvider::Current(), before);
}

TEST(DialogProvider, FiltersBecomeQtNameFilters)
{
    EXPECT_EQ(DialogProvider::ToQtFilter(QStringLiteral("*.ane|*.ane")), QStringLiteral("*.ane (*.ane)"));
    // Description and pattern alternate. Semicolons within a pattern become spaces, and the pairs
    // are joined with ";;".
    EXPECT_EQ(DialogProvider::ToQtFilter(QStringLiteral("Excel|*.xls;*.xlsx|All|*.*")),
              QStringLiteral("Excel (*.xls *.xlsx);;All (*.*)"));
    EXPECT_EQ(DialogProvider::ToQtFilter(QString()), QString());
}

} // namespace
