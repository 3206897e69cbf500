/*
 * Checks the main window's language menu through the MainWindowTest fixture. Each test writes
 * language files, may put a Config.ini, lets the window build its menu, and then reads the menu's
 * captions and tick marks, the recorded language and the translated texts. LanguageMenu adds
 * helpers that flatten the mniLanguage menu into a list of captions. Tests that need a stored
 * language put the config before calling TfrmBusiness::InitializeClass. Two parameterised suites
 * cover which language is picked on a first start and which side TabSheetPos puts the module tabs
 * on.
 */
#include "MainWindowTest.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

namespace {

// A language file whose [TfrmMain] section gives new texts for the File menu, the Open action and
// one string; later tests compare the window's texts with these values.
const QByteArray kChinese = "[TfrmMain]\nmniFile.Caption=文件(&F)\nactOpen.Caption=打开(&O)\n"
                            "String.Disconnected=未连接\n";

class LanguageMenu : public MainWindowTest
{
protected:
    // Looked up by object name on every call, so it always reads the menu as it is now.
    QMenu *Menu() { return Component<QMenu>("mniLanguage"); }

    // Turns the menu into its captions, with each separator as "-", so that the whole layout and
    // its order can be compared in one assertion.
    QStringList Captions()
    {
        QStringList captions;
        for (QAction *item : Menu()->actions())
            captions.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        return captions;
    }
};

// Three files are written. The expected menu is the default item, a separator, then "Chinese2"
// under its file name, then "chinese" and "taiwan" under their display captions. The generated
// names count only language items: "Chinese2" at menu position 2 is _0, and the taiwan item at
// position 4 is _2. With language files present, the default item is ticked and actDefaultLanguage
// is enabled.
TEST_F(LanguageMenu, OneRadioItemPerLanguageFileAfterTheDefault)
{
    WriteLanguage(QStringLiteral("chinese"), kChinese);
    WriteLanguage(QStringLiteral("Chinese2"), "[PUBLIC]\n");
    WriteLanguage(QStringLiteral("taiwan"), "[PUBLIC]\n");
    EXPECT_EQ(Captions(),
              (QStringList{QStringLiteral("英文（缺省） / English(Default)"), QStringLiteral("-"),
                           QStringLiteral("Chinese2"), QStringLiteral("简体中文 Simplified Chinese"),
                           QStringLiteral("繁體中文 Traditional Chinese")}));
    const QList<QAction *> items = Menu()->actions();
    EXPECT_EQ(items.at(2)->objectName(), QStringLiteral("__mni_language_0"));
    EXPECT_EQ(items.at(4)->objectName(), QStringLiteral("__mni_language_2"));
    EXPECT_TRUE(Component<QAction>("mniDefaultLanguage")->isChecked());
    EXPECT_TRUE(Action("actDefaultLanguage")->isEnabled());
}

// With no language files there is no separator, and the default item is shown but disabled.
TEST_F(LanguageMenu, WithoutLanguageFilesOnlyTheGreyedDefaultRemains)
{
    EXPECT_EQ(Captions(), QStringList{QStringLiteral("英文（缺省） / English(Default)")});
    EXPECT_FALSE(Component<QAction>("mniDefaultLanguage")->isEnabled());
}

// A module is opened first, so the switch happens while a module is open. One trigger is enough to
// translate the captions and write language=chinese to the config.
TEST_F(LanguageMenu, ChoosingALanguageTranslatesAndRecordsItAtOnce)
{
    WriteLanguage(QStringLiteral("chinese"), kChinese);
    OpenTestModule(QStringLiteral("a"));
    LanguageItem(QStringLiteral("简体中文 Simplified Chinese"))->trigger();
    EXPECT_EQ(ufrmBusiness::CurrentLanguage(), QStringLiteral("chinese"));
    EXPECT_EQ(Component<QMenu>("mniFile")->title(), QStringLiteral("文件(&F)"));
    EXPECT_EQ(Action("actOpen")->text(), QStringLiteral("打开(&O)"));
    EXPECT_TRUE(Config().contains("language=chinese"));
    EXPECT_FALSE(Component<QAction>("mniDefaultLanguage")->isChecked());
}

// The stored language is put before InitializeClass, so its item starts ticked. Triggering it
// again only clears the tick: the current language and the config bytes stay the same.
TEST_F(LanguageMenu, ClickingTheCurrentLanguageOnlyRemovesItsTick)
{
    WriteLanguage(QStringLiteral("chinese"), kChinese);
    PutConfig("[Config]\nlanguage=chinese\n");
    TfrmBusiness::InitializeClass();
    QAction *item = LanguageItem(QStringLiteral("简体中文 Simplified Chinese"));
    ASSERT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(ufrmBusiness::CurrentLanguage(), QStringLiteral("chinese"));
    EXPECT_EQ(Config(), QByteArray("[Config]\nlanguage=chinese\n"));
}

// The language file has its own Message.ChangeDefaultLanguage entry, but the expected question is
// the fixed bilingual text. After each round the config is set to language=x, so the second
// trigger has to write the empty value again and ask a second question.
TEST_F(LanguageMenu, DefaultLanguageIsRecordedEmptyAndAsksForARestart)
{
    WriteLanguage(QStringLiteral("chinese"), kChinese + "Message.ChangeDefaultLanguage=重启\n");
    PutConfig("[Config]\nlanguage=chinese\n");
    TfrmBusiness::InitializeClass();
    Main();
    for (int round = 0; round < 2; ++round) {
        Component<QAction>("mniDefaultLanguage")->trigger();
        EXPECT_EQ(ufrmBusiness::CurrentLanguage(), QString());
        EXPECT_EQ(Config(), QByteArray("[Config]\nlanguage=\n"));
        ASSERT_EQ(dialogs->Questions().size(), round + 1);
        EXPECT_EQ(
                dialogs->LastQuestion().text,
                QStringLiteral("Please exit system, and then login again for the application of the default "
                               "language(english).\r\n请重新启动程序应用系统缺省语言（英语）。"));
        EXPECT_EQ(dialogs->LastQuestion().flags, 0);
        // Texts already shown stay until the next start.
        EXPECT_EQ(Action("actOpen")->text(), QStringLiteral("打开(&O)"));
        PutConfig("[Config]\nlanguage=x\n");
    }
}

// A file named "Chinese" is listed under its file name, unlike "chinese", which gets a display
// caption. The stored value "Chinese" ticks that item.
TEST_F(LanguageMenu, LanguageFileCaptionIsMatchedExactlyButTickedIgnoringCase)
{
    WriteLanguage(QStringLiteral("Chinese"), kChinese);
    PutConfig("[Config]\nlanguage=Chinese\n");
    TfrmBusiness::InitializeClass();
    QAction *item = LanguageItem(QStringLiteral("Chinese"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isChecked());
}

// One first-start scenario. chosen is the language name expected afterwards, and "" stands for the
// default language.
struct FirstStartCase
{
    const char *config; // nullptr: no Config.ini
    int systemLanguage;
    const char *chosen;
};

// Gives each case a readable name in gtest output, with the config's newlines shown as spaces.
void PrintTo(const FirstStartCase &c, std::ostream *os)
{
    *os << (c.config ? QString::fromUtf8(c.config).replace(u'\n', u' ').toStdString() : "no Config.ini")
        << ", system language " << c.systemLanguage;
}

class FirstStartTest : public LanguageMenu, public ::testing::WithParamInterface<FirstStartCase>
{
};

// uPublic::SystemLanguage is set before Main() creates the window. A non-empty choice must be
// recorded in the config and leave the default unticked. Only "chinese" has translations, so only
// that case checks a caption.
TEST_P(FirstStartTest, SystemLanguageIsChosenOnlyWhenNoneWasEverRecorded)
{
    WriteLanguage(QStringLiteral("chinese"), kChinese);
    WriteLanguage(QStringLiteral("english"), "[PUBLIC]\n");
    WriteLanguage(QStringLiteral("taiwan"), "[PUBLIC]\n");
    if (GetParam().config)
        PutConfig(GetParam().config);
    uPublic::SystemLanguage = GetParam().systemLanguage;
    Main();
    EXPECT_EQ(ufrmBusiness::CurrentLanguage(), QString::fromUtf8(GetParam().chosen));
    if (*GetParam().chosen) {
        EXPECT_TRUE(Config().contains("language=" + QByteArray(GetParam().chosen)));
        EXPECT_FALSE(Component<QAction>("mniDefaultLanguage")->isChecked());
    } else {
        EXPECT_TRUE(Component<QAction>("mniDefaultLanguage")->isChecked());
    }
    if (QByteArray(GetParam().chosen) == "chinese") {
        EXPECT_EQ(Component<QMenu>("mniFile")->title(), QStringLiteral("文件(&F)"));
    }
}

// With no config, system language 1 picks chinese, 2 picks taiwan and 0 keeps the default. A
// [Config] section without a language key still follows the system language. An empty language=
// counts as recorded and keeps the default. A language key under another section is ignored.
INSTANTIATE_TEST_SUITE_P(Starts, FirstStartTest,
                         ::testing::Values(FirstStartCase{nullptr, 1, "chinese"},
                                           FirstStartCase{nullptr, 2, "taiwan"},
                                           FirstStartCase{nullptr, 0, ""},
                                           FirstStartCase{"[Config]\nShowTabSheet=1\n", 1, "chinese"},
                                           FirstStartCase{"[Config]\nlanguage=\n", 1, ""},
                                           FirstStartCase{"[Other]\nlanguage=x\n", 2, "taiwan"}));

// A config text and the tab side it should produce.
struct TabPositionCase
{
    const char *config;
    QTabWidget::TabPosition position;
};

void PrintTo(const TabPositionCase &c, std::ostream *os)
{
    *os << QString::fromUtf8(c.config).replace(u'\n', u' ').toStdString();
}

class TabPositionTest : public LanguageMenu, public ::testing::WithParamInterface<TabPositionCase>
{
};

// The module tab is expected to be required in every position.
TEST_P(TabPositionTest, TabSheetPosPutsTheTabsOnItsSide)
{
    PutConfig(GetParam().config);
    EXPECT_EQ(Component<QTabWidget>("pcModules")->tabPosition(), GetParam().position);
    EXPECT_TRUE(Main()->RequiredModuleTab());
}

// 0, 1 and 2 give North, West and East. An out-of-range value such as 7 or -1, or a missing key,
// gives South.
INSTANTIATE_TEST_SUITE_P(Positions, TabPositionTest,
                         ::testing::Values(TabPositionCase{"[Config]\nTabSheetPos=0\n", QTabWidget::North},
                                           TabPositionCase{"[Config]\nTabSheetPos=1\n", QTabWidget::West},
                                           TabPositionCase{"[Config]\nTabSheetPos=2\n", QTabWidget::East},
                                           TabPositionCase{"[Config]\nTabSheetPos=7\n", QTabWidget::South},
                                           TabPositionCase{"[Config]\nTabSheetPos=-1\n", QTabWidget::South},
                                           TabPositionCase{"[Config]\nlanguage=\n", QTabWidget::South}));

// The module is opened before the switch. Its own Caption takes the translated text, but its Title
// and its tab text keep the caption they had when it opened.
TEST_F(LanguageMenu, SwitchingLanguageLeavesTabCaptionsAsTheyOpened)
{
    WriteLanguage(QStringLiteral("chinese"), "[TfrmTestModule]\nCaption=测试\n");
    OpenTestModule(QStringLiteral("a"));
    LanguageItem(QStringLiteral("简体中文 Simplified Chinese"))->trigger();
    TModule *module = Main()->GetModule(QStringLiteral("a"));
    EXPECT_EQ(module->Module()->Caption(), QStringLiteral("测试"));
    EXPECT_EQ(module->Title(), QStringLiteral("Test module"));
    EXPECT_EQ(Component<QTabWidget>("pcModules")->tabText(0), QStringLiteral("Test module"));
}

} // namespace

#include "moc_MainWindowTest.cpp"
