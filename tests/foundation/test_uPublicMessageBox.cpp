/*
 * Drives TPublicHelper::MessageBox and uPublic::GetPublicText through a scripted dialog provider,
 * writing language files with LanguageFolderTest and selecting them with
 * ufrmBusiness::SetLanguage. The default caption comes from the key Message.MessageBoxTitle in the
 * PUBLIC section of the current language, where section and key must match in case. When no
 * language, section or key supplies it, the caption is Information. The dialogs member records
 * each question shown and can hold a prepared answer, so tests read back caption, text and flags
 * and choose the code returned.
 */
#include "LanguageFolderTest.h"
#include "ScriptedDialogProvider.h"
#include "uPublic.h"
#include "ufrmBusiness.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class MessageBoxes : public LanguageFolderTest
{
protected:
    // ASSERT ends the test when SetLanguage did not take the name, so no caption check runs
    // against the previous language.
    void UseLanguage(const QString &name, const QByteArray &content)
    {
        WriteLanguage(name, content);
        ufrmBusiness::SetLanguage(name);
        ASSERT_EQ(ufrmBusiness::CurrentLanguage(), name);
    }

    // Flags 0 and no caption of its own, so the recorded caption is the default one.
    QString ShownCaption()
    {
        TPublicHelper::MessageBox(QStringLiteral("text"), 0);
        return dialogs->LastQuestion().caption;
    }

    // Lives as long as the fixture; -> gives the recorder of shown questions and prepared answers.
    TScriptedDialogs dialogs;
};

TEST_F(MessageBoxes, CaptionIsInformationWithoutALanguage)
{
    EXPECT_EQ(ShownCaption(), QStringLiteral("Information"));
    EXPECT_EQ(dialogs->LastQuestion().text, QStringLiteral("text"));
}

struct CaptionCase
{
    const char *file;
    const char *caption;
};

// Names the row by its file text in gtest output instead of raw struct bytes.
void PrintTo(const CaptionCase &c, std::ostream *os)
{
    *os << c.file;
}

class PublicCaptionTest : public MessageBoxes, public ::testing::WithParamInterface<CaptionCase>
{
};

TEST_P(PublicCaptionTest, CaptionComesFromThePublicSection)
{
    UseLanguage(QStringLiteral("chinese"), GetParam().file);
    EXPECT_EQ(ShownCaption(), QString::fromUtf8(GetParam().caption));
}

// An empty value gives an empty caption, not the fallback, so a present key wins even when blank.
// A lowercase key or section, the key in another section, and an empty file all fall back to
// Information.
INSTANTIATE_TEST_SUITE_P(
        Files, PublicCaptionTest,
        ::testing::Values(CaptionCase{"[PUBLIC]\nMessage.MessageBoxTitle=提示\n", "提示"},
                          CaptionCase{"[PUBLIC]\nmessage.messageboxtitle=x\n", "Information"},
                          CaptionCase{"[PUBLIC]\nMessage.MessageBoxTitle=\n", ""},
                          CaptionCase{"[public]\nMessage.MessageBoxTitle=x\n", "Information"},
                          CaptionCase{"[TfrmMain]\nMessage.MessageBoxTitle=x\n", "Information"},
                          CaptionCase{"", "Information"}));

// The caption is looked up on each call: it follows each SetLanguage, and an empty name returns to
// no language and the fallback.
TEST_F(MessageBoxes, CaptionFollowsEveryLanguageSwitch)
{
    WriteLanguage(QStringLiteral("taiwan"), "[PUBLIC]\nMessage.MessageBoxTitle=TW\n");
    UseLanguage(QStringLiteral("chinese"), "[PUBLIC]\nMessage.MessageBoxTitle=CN\n");
    EXPECT_EQ(ShownCaption(), QStringLiteral("CN"));
    ufrmBusiness::SetLanguage(QStringLiteral("taiwan"));
    EXPECT_EQ(ShownCaption(), QStringLiteral("TW"));
    ufrmBusiness::SetLanguage(QString());
    EXPECT_EQ(ShownCaption(), QStringLiteral("Information"));
}

TEST_F(MessageBoxes, ExplicitCaptionIsUsedUnchanged)
{
    UseLanguage(QStringLiteral("chinese"), "[PUBLIC]\nMessage.MessageBoxTitle=CN\n");
    // A caption passed as an argument is used instead of the language file, and the flags reach
    // the dialog unchanged.
    TPublicHelper::MessageBox(QStringLiteral("text"), QStringLiteral("Mine"), 48);
    EXPECT_EQ(dialogs->LastQuestion().caption, QStringLiteral("Mine"));
    EXPECT_EQ(dialogs->LastQuestion().flags, 48);
}

struct AnswerCase
{
    int flags;
    int pressed; // 0: no prepared answer
    int result;
};

void PrintTo(const AnswerCase &c, std::ostream *os)
{
    *os << "flags " << c.flags << ", pressed " << c.pressed;
}

class AnswerTest : public MessageBoxes, public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P(AnswerTest, ReturnsTheCodeOfTheButtonPressed)
{
    // Rows with pressed 0 show that, for flags 36 and 52, an unanswered question returns 7.
    if (GetParam().pressed)
        dialogs->AnswerMessage(GetParam().pressed);
    EXPECT_EQ(TPublicHelper::MessageBox(QStringLiteral("Sure?"), GetParam().flags), GetParam().result);
    EXPECT_EQ(dialogs->LastQuestion().flags, GetParam().flags);
}

INSTANTIATE_TEST_SUITE_P(Flags, AnswerTest,
                         ::testing::Values(AnswerCase{0, 1, 1}, AnswerCase{16, 1, 1}, AnswerCase{48, 1, 1},
                                           AnswerCase{36, 6, 6}, AnswerCase{36, 7, 7}, AnswerCase{52, 6, 6},
                                           AnswerCase{52, 7, 7}, AnswerCase{36, 0, 7}, AnswerCase{52, 0, 7}));

TEST_F(MessageBoxes, PublicTextsByExactKey)
{
    // Before any language is set, a known key still yields the given default.
    EXPECT_EQ(uPublic::GetPublicText(QStringLiteral("Message.MessageBoxTitle"), QStringLiteral("d")),
              QStringLiteral("d"));
    UseLanguage(QStringLiteral("chinese"), "[PUBLIC]\nMessage.A=a\n[TfrmMain]\nMessage.B=b\n");
    EXPECT_EQ(uPublic::GetPublicText(QStringLiteral("Message.A"), QStringLiteral("d")), QStringLiteral("a"));
    // Only the PUBLIC section is read, so Message.B of TfrmMain falls back, as does an empty key.
    // Both calls below return the same helper, bound to the shared language resource and to no
    // component.
    EXPECT_EQ(uPublic::GetPublicText(QStringLiteral("Message.B"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(uPublic::GetPublicText(QString(), QStringLiteral("d")), QStringLiteral("d"));
    TLanguageHelper *helper = uPublic::GetPublicLanguageHelper();
    EXPECT_EQ(helper, uPublic::GetPublicLanguageHelper());
    EXPECT_EQ(helper->SectionName(), QStringLiteral("PUBLIC"));
    EXPECT_EQ(helper->Resource(), &ufrmBusiness::GetLanguageResource());
    EXPECT_EQ(helper->Component(), nullptr);
}

} // namespace
