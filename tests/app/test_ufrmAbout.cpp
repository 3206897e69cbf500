/*
 * Tests the About and Help boxes. It covers the helpers that build the memory, platform and
 * build-time lines, the labels filled after a language is loaded, the link labels' hover look and
 * click, and the Help prompt's wrapped layout. It also checks that both boxes open modally from
 * the main window's actions and are freed on Close or Esc. Box tests run on MainWindowTest, whose
 * WhenModal callback acts on each modal box while it is shown, and whose TUrlRecorder collects in
 * opened the URLs a click opens.
 */
#include "MainWindowTest.h"

#include "Components.h"
#include "uEventLabel.h"
#include "ufrmAbout.h"
#include "ufrmHelp.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <fstream>

namespace {

struct MemoryCase
{
    // A byte count and the exact line expected for it.
    quint64 bytes;
    const char *text;
};

// Names the case by its byte count in test output.
void PrintTo(const MemoryCase &c, std::ostream *os)
{
    *os << c.bytes;
}

class MemoryLineTest : public ::testing::TestWithParam<MemoryCase>
{
};

TEST_P(MemoryLineTest, MemoryIsShownInItsLargestUnitWithTwoDecimals)
{
    EXPECT_EQ(TfrmAbout::FormatMemory(QStringLiteral("Memory Available to Windows"), GetParam().bytes),
              QString::fromUtf8(GetParam().text));
}

// Each factor of 1024 moves up one unit, and GB is the largest. 3221225472 is 3 x 1024^3, giving
// 3.00 GB. 805306368 is 768 x 1024^2, giving 768.00 MB. 17592186044416 is 16 x 1024^4, which stays
// in GB as 16384.00. Below 1024 the unit is empty, which leaves a trailing space.
INSTANTIATE_TEST_SUITE_P(
        Sizes, MemoryLineTest,
        ::testing::Values(MemoryCase{3221225472ULL, "Memory Available to Windows: 3.00 GB"},
                          MemoryCase{805306368ULL, "Memory Available to Windows: 768.00 MB"},
                          MemoryCase{1023ULL, "Memory Available to Windows: 1023.00 "},
                          MemoryCase{2147483648ULL, "Memory Available to Windows: 2.00 GB"},
                          // a machine of today, beyond any 32-bit count
                          MemoryCase{34359738368ULL, "Memory Available to Windows: 32.00 GB"},
                          MemoryCase{17592186044416ULL, "Memory Available to Windows: 16384.00 GB"}));

TEST(AboutLines, MemoryLineUsesTheRealTotal)
{
    // More than 4 GB is reported as it is, not cut to a 32-bit count.
    const quint64 total = TfrmAbout::TotalPhysicalMemory();
    EXPECT_GT(total, 0u);
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    quint64 kilobytes = 0;
    // On Linux, /proc/meminfo begins with "MemTotal:" and the total in kilobytes. The byte count
    // from TotalPhysicalMemory divided by 1024 must equal that number.
    meminfo >> key >> kilobytes;
    ASSERT_EQ(key, "MemTotal:");
    EXPECT_EQ(total / 1024, kilobytes);
}

TEST(AboutLines, SystemLineNamesTheKernel)
{
    // The part of the release before its first dot follows the system name, and the whole release
    // goes in parentheses. A blank release leaves only the name and one space.
    EXPECT_EQ(TfrmAbout::PlatformText(QStringLiteral("Linux"), QStringLiteral("6.1.0-18-amd64")),
              QStringLiteral("Linux 6 ( 6.1.0-18-amd64 )"));
    EXPECT_EQ(TfrmAbout::PlatformText(QStringLiteral("Linux"), QStringLiteral("  ")),
              QStringLiteral("Linux "));
}

TEST(AboutLines, BuildTimeUsesTheUsersTimeSeparator)
{
    const TDateTime time = DateTime::FromQDateTime(QDateTime(QDate(2015, 3, 3), QTime(9, 30, 12)));
    // Only the separator between hours, minutes and seconds follows the argument; the date keeps
    // its dashes.
    EXPECT_EQ(TfrmAbout::FormatBuildTime(time, u'.'), QStringLiteral("2015-03-03 09.30.12"));
    EXPECT_EQ(TfrmAbout::FormatBuildTime(time, u':'), QStringLiteral("2015-03-03 09:30:12"));
}

using AboutBox = MainWindowTest;

TEST_F(AboutBox, LinesAreFilledAfterTheLanguageTexts)
{
    // The language file translates lblVersion too, yet the version line must still show the built
    // version. So the box fills its lines after applying the language texts, while the memory line
    // still takes its translated prefix.
    WriteLanguage(QStringLiteral("chinese"),
                  "[TfrmAbout]\nlblVersion.Caption=版本\nlblEMail.Caption=help@example.org\n"
                  "Message.AvailableMemory=内存\n");
    ufrmBusiness::SetLanguage(QStringLiteral("chinese"));
    // Created without an owner, so it is freed by hand at the end.
    TfrmAbout *about = TfrmBase::Create<TfrmAbout>(nullptr);
    auto label = [about](const char *name) {
        return qobject_cast<QLabel *>(Components::FindComponent(about, QLatin1String(name)))->text();
    };
    EXPECT_TRUE(label("lblVersion").startsWith(QStringLiteral("Version:0.0.0.0(Build ")))
            << label("lblVersion").toStdString();
    // The memory line is the translated Message.AvailableMemory text followed by ": ".
    EXPECT_TRUE(label("lblMemoryInfo").startsWith(QStringLiteral("内存: ")));
    EXPECT_EQ(label("lblSystemTitle"), QStringLiteral("Quorvel"));
    EXPECT_TRUE(label("lblOsPlatform").startsWith(QStringLiteral("Linux ")));
    EXPECT_TRUE(label("lblCopyright").endsWith(QString::number(QDate::currentDate().year())));
    EXPECT_EQ(about->Caption(), QStringLiteral("About Quorvel"));

    TUrlRecorder urls;
    auto *mail = qobject_cast<TEventLabel *>(Components::FindComponent(about, QStringLiteral("lblEMail")));
    // One click must open exactly one URL: a mailto built from the label's translated text.
    Q_EMIT mail->Click();
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened.constFirst(), QUrl(QStringLiteral("mailto:help@example.org")));
    about->Free();
}

TEST_F(AboutBox, LinkLabelsLookLikeLinksUnderTheMouse)
{
    TfrmHelp *help = TfrmBase::Create<TfrmHelp>(nullptr);
    auto *mail = qobject_cast<TEventLabel *>(Components::FindComponent(help, QStringLiteral("lblEMail")));
    // Bold is set first so that the test can show hovering only changes colour and underline and
    // keeps the rest of the font.
    QFont bold = mail->font();
    bold.setBold(true);
    mail->setFont(bold);
    Q_EMIT mail->MouseEnter();
    EXPECT_EQ(mail->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(mail->font().underline());
    EXPECT_TRUE(mail->font().bold());
    Q_EMIT mail->MouseLeave();
    EXPECT_EQ(mail->palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::WindowText));
    EXPECT_FALSE(mail->font().underline());
    EXPECT_TRUE(mail->font().bold());

    TUrlRecorder urls;
    Q_EMIT mail->Click();
    ASSERT_EQ(urls.opened.size(), 1);
    // The opened URL's path is the label text itself.
    EXPECT_EQ(urls.opened.constFirst().path(), mail->text());
    help->Free();
}

TEST_F(AboutBox, HelpPromptShowsEveryLineOfItsText)
{
    // The empty name selects the built-in texts. The Chinese prompt, with its leading spaces, is
    // the long text that must wrap.
    for (const char *language : {"", "chinese"}) {
        // The same language file is written on each pass, but only the Chinese pass selects it.
        WriteLanguage(QStringLiteral("chinese"),
                      "[TfrmHelp]\nlblPrompt.Caption=    如果您在使用本软件时发现错误，或有任何建议，"
                      "请发送电子邮件至：\n");
        ufrmBusiness::SetLanguage(QLatin1String(language));
        TfrmHelp *help = TfrmBase::Create<TfrmHelp>(nullptr);
        auto *prompt = qobject_cast<QLabel *>(Components::FindComponent(help, QStringLiteral("lblPrompt")));
        help->show();
        Settle();
        // The prompt keeps its place and width in both languages.
        EXPECT_EQ(prompt->pos(), QPoint(168, 40)) << language;
        EXPECT_EQ(prompt->width(), 288) << language;
        // A height of at least heightForWidth(288) means every wrapped line fits inside the label.
        EXPECT_GE(prompt->height(), prompt->heightForWidth(288)) << language;
        help->Free();
    }
}

TEST_F(AboutBox, HelpAndAboutOpenModallyAndAreFreedWhenClosed)
{
    for (const char *action : {"actAbout", "actHelp"}) {
        QPointer<QWidget> shown;
        QString caption;
        // Runs while the box is modal: it records the box and its caption, then presses Close.
        WhenModal([&shown, &caption](QWidget *modal) {
            shown = modal;
            caption = modal->windowTitle();
            qobject_cast<QPushButton *>(Components::FindComponent(modal, QStringLiteral("btnClose")))
                    ->click();
        });
        // The action returns once the box's modal run has ended.
        Action(action)->trigger();
        EXPECT_FALSE(caption.isEmpty()) << action;
        // A null QPointer shows the box was deleted, not only hidden.
        EXPECT_TRUE(shown.isNull()) << action;
    }
}

TEST_F(AboutBox, EscClosesHelpAndAboutAsTheirCloseButtonDoes)
{
    for (const char *action : {"actAbout", "actHelp"}) {
        QPointer<QWidget> shown;
        bool closedByEsc = false;
        WhenModal([&shown, &closedByEsc](QWidget *modal) {
            shown = modal;
            // The key goes where the user's would: to the focused control,
            // and from there to the window when the control leaves it.
            QWidget *focused = modal->focusWidget() ? modal->focusWidget() : modal;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(focused, &press);
            // Esc counts as closing whether the box was deleted at once or only hidden.
            closedByEsc = shown.isNull() || !shown->isVisible();
            if (!closedByEsc)
                shown->close(); // end the box all the same, so that the test goes on
        });
        Action(action)->trigger();
        EXPECT_TRUE(closedByEsc) << action;
        // The box must be deleted however it was closed.
        EXPECT_TRUE(shown.isNull()) << action;
    }
}

} // namespace

#include "moc_MainWindowTest.cpp"
