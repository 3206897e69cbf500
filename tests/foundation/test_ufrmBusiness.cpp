/*
 * Tests how ufrmBusiness finds the language files, picks one at start-up from Config.ini, switches
 * between them and gives their texts to TfrmBusiness windows. Each test runs in the temporary
 * program folder from LanguageFolderTest. The test writes its .ini files into that folder's
 * language subfolder before the first call that reads them. TfrmShop is a minimal window, and the
 * tests' [TfrmShop] sections are read for it. The results are checked through the language list,
 * CurrentLanguage, the resource's section and load counters, and the texts the windows show.
 */
#include "LanguageFolderTest.h"
#include "ufrmBusiness.h"

#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// A TfrmBusiness with one label; Q_OBJECT gives it a class name of its own, so entries under
// [TfrmShop] apply to it.
class TfrmShop : public TfrmBusiness
{
    Q_OBJECT

public:
    explicit TfrmShop(QWidget *owner = nullptr) : TfrmBusiness(owner)
    {
        // "Speed" is the built-in text the label keeps while no language is loaded; the object
        // name lblTitle is what the lblTitle.Caption entries address.
        title = new QLabel(QStringLiteral("Speed"), this);
        title->setObjectName(QStringLiteral("lblTitle"));
    }
    QLabel *title;
};

// Adds nothing; the named fixture lets the parameterised suites below derive from it.
class LanguageSelection : public LanguageFolderTest
{
};

// Only regular .ini files lying directly in the language folder are listed, so notes.txt, the
// folder named old.ini and sub/deep.ini are all left out. Names keep their file's case, and the
// keys come back in case-sensitive order: uppercase "English" sorts before lowercase "chinese".
TEST_F(LanguageSelection, LanguageNamesKeepTheLetterCaseOfTheirFiles)
{
    WriteLanguageFile(QStringLiteral("chinese.ini"), "[PUBLIC]\n");
    WriteLanguageFile(QStringLiteral("English.ini"), "[PUBLIC]\n");
    WriteLanguageFile(QStringLiteral("notes.txt"), "x");
    QDir(dir.path()).mkpath(QStringLiteral("language/old.ini"));
    QDir(dir.path()).mkpath(QStringLiteral("language/sub"));
    WriteLanguageFile(QStringLiteral("sub/deep.ini"), "[PUBLIC]\n");

    const ufrmBusiness::TLanguages &languages = ufrmBusiness::GetLanguages();
    EXPECT_EQ(languages.keys(), (QStringList{QStringLiteral("English"), QStringLiteral("chinese")}));
    // Canonical paths make the stored path and the written file compare equal however the
    // temporary folder's path is spelled.
    EXPECT_EQ(QFileInfo(languages.value(QStringLiteral("chinese"))).canonicalFilePath(),
              QFileInfo(LanguagePath(QStringLiteral("chinese.ini"))).canonicalFilePath());
}

// The list is built at the first GetLanguages call and kept: taiwan.ini, written afterwards, is
// neither listed nor taken by SetLanguage, so the current language stays empty, meaning the
// built-in texts.
TEST_F(LanguageSelection, ListIsBuiltOnceAndLaterFilesAreNotOffered)
{
    WriteLanguageFile(QStringLiteral("chinese.ini"), "[PUBLIC]\n");
    EXPECT_EQ(ufrmBusiness::GetLanguages().size(), 1);
    WriteLanguageFile(QStringLiteral("taiwan.ini"), "[PUBLIC]\n");
    EXPECT_FALSE(ufrmBusiness::GetLanguages().contains(QStringLiteral("taiwan")));
    ufrmBusiness::SetLanguage(QStringLiteral("taiwan"));
    EXPECT_EQ(ufrmBusiness::CurrentLanguage(), QString());
}

TEST_F(LanguageSelection, MissingFolderGivesNoLanguages)
{
    // With the language folder removed, GetLanguages returns an empty list rather than failing.
    QDir(dir.path()).rmdir(QStringLiteral("language"));
    EXPECT_TRUE(ufrmBusiness::GetLanguages().isEmpty());
}

// One start-up case: the Config.ini text, the expected CurrentLanguage afterwards, and whether the
// language resource should hold any section.
struct StartCase
{
    const char *config; // content of Config.ini, nullptr = no file
    const char *current;
    bool loaded;
};

// Lets gtest name a failing case by its Config.ini text.
void PrintTo(const StartCase &c, std::ostream *os)
{
    *os << (c.config ? c.config : "no Config.ini");
}

class StartUpTest : public LanguageSelection, public ::testing::WithParamInterface<StartCase>
{
};

// chinese.ini has a single [PUBLIC] section, so a load shows as SectionCount 1 and no load as 0.
TEST_P(StartUpTest, ConfiguredLanguageIsLoadedOnlyWhenOnOffer)
{
    WriteLanguageFile(QStringLiteral("chinese.ini"), "[PUBLIC]\nMessage.MessageBoxTitle=Tip\n");
    if (GetParam().config)
        Write(dir.path() + QStringLiteral("/Config.ini"), GetParam().config);
    TfrmBusiness::InitializeClass();
    EXPECT_EQ(ufrmBusiness::CurrentLanguage(), QString::fromUtf8(GetParam().current));
    EXPECT_EQ(ufrmBusiness::GetLanguageResource().SectionCount() > 0, GetParam().loaded);
}

// Section and key names match in any case ([config], LANGUAGE), but the value must match the file
// name's case exactly, so "Chinese" loads nothing; an unknown name, an empty value, a missing key
// or a missing Config.ini all keep the built-in texts.
INSTANTIATE_TEST_SUITE_P(Config, StartUpTest,
                         ::testing::Values(StartCase{"[Config]\nlanguage=chinese\n", "chinese", true},
                                           StartCase{"[config]\nLANGUAGE=chinese\n", "chinese", true},
                                           StartCase{"[Config]\nlanguage=Chinese\n", "", false},
                                           StartCase{"[Config]\nlanguage=klingon\n", "", false},
                                           StartCase{"[Config]\nlanguage=\n", "", false},
                                           StartCase{"[Anemometer]\nFontSize=9\n", "", false},
                                           StartCase{nullptr, "", false}));

// LoadCounter counts file reads: setting the language already current, whether empty or "chinese",
// reads nothing; going back to the built-in texts empties the resource, so SectionCount drops to
// 0.
TEST_F(LanguageSelection, SwitchingReadsOnlyWhenTheLanguageChanges)
{
    WriteLanguageFile(QStringLiteral("chinese.ini"), "[TfrmShop]\nlblTitle.Caption=CN\n");
    TIniResource &resource = ufrmBusiness::GetLanguageResource();
    const int start = resource.LoadCounter();
    ufrmBusiness::SetLanguage(QString()); // already the built-in texts
    EXPECT_EQ(resource.LoadCounter(), start);
    ufrmBusiness::SetLanguage(QStringLiteral("chinese"));
    EXPECT_EQ(ufrmBusiness::CurrentLanguage(), QStringLiteral("chinese"));
    EXPECT_EQ(resource.LoadCounter(), start + 1);
    ufrmBusiness::SetLanguage(QStringLiteral("chinese"));
    EXPECT_EQ(resource.LoadCounter(), start + 1);
    ufrmBusiness::SetLanguage(QStringLiteral("CHINESE"));
    EXPECT_EQ(ufrmBusiness::CurrentLanguage(), QStringLiteral("chinese"));
    ufrmBusiness::SetLanguage(QString());
    EXPECT_EQ(ufrmBusiness::CurrentLanguage(), QString());
    EXPECT_EQ(resource.SectionCount(), 0);
}

// A window takes its texts when it is created and again only on LoadLanguage; SetLanguage alone
// leaves open windows as they are. An entry missing from the new file keeps the old text. After a
// return to the built-in texts, lookups give their defaults while the old window still shows "TW",
// and a new window shows "Speed" and "frmBusiness".
TEST_F(LanguageSelection, OpenWindowsKeepTheirTextsUntilTheyLoadTheLanguage)
{
    WriteLanguageFile(QStringLiteral("chinese.ini"),
                      "[TfrmShop]\nlblTitle.Caption=CN\nCaption=Shop CN\nMessage.Hello=Ni hao\n");
    WriteLanguageFile(QStringLiteral("taiwan.ini"), "[TfrmShop]\nlblTitle.Caption=TW\n");
    ufrmBusiness::SetLanguage(QStringLiteral("chinese"));
    // Created through TfrmBase::Create, the window already shows the chinese caption of lblTitle.
    TfrmShop *shop = TfrmBase::Create<TfrmShop>(nullptr, nullptr);
    EXPECT_EQ(shop->title->text(), QStringLiteral("CN"));

    ufrmBusiness::SetLanguage(QStringLiteral("taiwan"));
    EXPECT_EQ(shop->title->text(), QStringLiteral("CN"));
    shop->LoadLanguage();
    EXPECT_EQ(shop->title->text(), QStringLiteral("TW"));
    EXPECT_EQ(shop->Caption(), QStringLiteral("Shop CN")); // no entry in the new file

    ufrmBusiness::SetLanguage(QString());
    EXPECT_EQ(shop->GetLanguageText(QStringLiteral("Message.Hello"), QStringLiteral("Hello")),
              QStringLiteral("Hello"));
    EXPECT_EQ(shop->title->text(), QStringLiteral("TW"));
    TfrmShop *fresh = TfrmBase::Create<TfrmShop>(nullptr, nullptr);
    EXPECT_EQ(fresh->title->text(), QStringLiteral("Speed"));
    EXPECT_EQ(fresh->Caption(), QStringLiteral("frmBusiness"));
    fresh->Free();
    shop->Free();
}

// A lookup key and the text expected back when "default" is given as the fallback.
struct TextCase
{
    const char *key;
    const char *expected;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << "\"" << c.key << "\"";
}

class LanguageTextTest : public LanguageSelection, public ::testing::WithParamInterface<TextCase>
{
};

// Only an exact, case-sensitive key in the window's own section is found. An empty value comes
// back empty, not as the default. "message.busy", a key that is only under [PUBLIC], and the empty
// key all fall back to "default".
TEST_P(LanguageTextTest, TextByExactKeyElseDefault)
{
    WriteLanguageFile(
            QStringLiteral("chinese.ini"),
            "[TfrmShop]\nMessage.Busy=Mang\nMessage.Empty=\nString.Unit=Danwei\n[PUBLIC]\nMessage.Other=x\n");
    ufrmBusiness::SetLanguage(QStringLiteral("chinese"));
    TfrmShop *shop = TfrmBase::Create<TfrmShop>(nullptr, nullptr);
    EXPECT_EQ(shop->GetLanguageText(QString::fromUtf8(GetParam().key), QStringLiteral("default")),
              QString::fromUtf8(GetParam().expected));
    shop->Free();
}

INSTANTIATE_TEST_SUITE_P(Keys, LanguageTextTest,
                         ::testing::Values(TextCase{"Message.Busy", "Mang"},
                                           TextCase{"String.Unit", "Danwei"}, TextCase{"Message.Empty", ""},
                                           TextCase{"message.busy", "default"},
                                           TextCase{"Message.Other", "default"}, TextCase{"", "default"}));

// Without a handler, close() just closes. After SetFreeMainFormRef, closing calls the handler with
// the window as the sender. The form's built-in caption and its 354 by 238 size are also checked.
TEST_F(LanguageSelection, ClosingTellsTheOwnerWhenAsked)
{
    TfrmShop *shop = TfrmBase::Create<TfrmShop>(nullptr, nullptr);
    shop->show();
    EXPECT_TRUE(shop->close()); // nothing set: plain close
    QObject *told = nullptr;
    shop->SetFreeMainFormRef([&told](QObject *sender) { told = sender; });
    shop->show();
    shop->close();
    EXPECT_EQ(told, shop);
    EXPECT_EQ(shop->Caption(), QStringLiteral("frmBusiness"));
    EXPECT_EQ(shop->size(), QSize(354, 238));
    shop->Free();
}

} // namespace

#include "test_ufrmBusiness.moc"
