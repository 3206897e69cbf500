/*
 * Checks that Qt's own catalogues, reached through QtTranslations, give standard buttons the
 * locale's language. ButtonText loads a catalogue for a locale and looks a source text up, falling
 * back to that text where there is no translator or no entry. The fixture stops each test early
 * when the zh_CN catalogue is missing from the folder. The last test installs each catalogue on
 * the running application, then removes and deletes it, so each later case and the final English
 * box start with none installed.
 */
#include "QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// The text Qt shows for a standard button under the locale: its catalogue's
// translation, or Qt's built-in English where there is none.
QString ButtonText(const char *localeName, const char *source)
{
    const std::unique_ptr<QTranslator> translator =
            QtTranslations::Load(QLocale(QLatin1String(localeName)), QtTranslations::Folder());
    // The standard button texts are looked up under the QPlatformTheme context.
    const QString translated = translator ? translator->translate("QPlatformTheme", source) : QString();
    // A null translator and an empty translation both leave Qt's source text; for example, "&Yes"
    // stays "&Yes" under C.
    return translated.isEmpty() ? QLatin1String(source) : translated;
}

class QtTranslationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Debian's qt6-translations-l10n, installed by scripts/install-deps.sh.
        ASSERT_TRUE(QDir(QtTranslations::Folder()).exists(QStringLiteral("qtbase_zh_CN.qm")))
                << "Qt's translations are missing from " << QtTranslations::Folder().toStdString();
    }
};

struct TButtonCase
{
    const char *locale;
    const char *ok;
    const char *yes;
    const char *close;
};

TEST_F(QtTranslationsTest, StandardButtonsReadInTheLanguageOfTheLocale)
{
    // Each row gives the expected OK, Yes and Close texts. The ampersand marks the mnemonic, so
    // "&Yes" reads "是(&Y)" in Chinese.
    const TButtonCase cases[] = {
            {"zh_CN", "确定", "是(&Y)", "关闭"},
            {"zh_TW", "確定", "是(&Y)", "關閉"},
            // Without catalogues of their own, they read their script's.
            {"zh_HK", "確定", "是(&Y)", "關閉"},
            {"zh_MO", "確定", "是(&Y)", "關閉"},
            {"zh_SG", "确定", "是(&Y)", "关闭"},
            {"de_DE", "OK", "&Ja", "Schließen"},
            {"C", "OK", "&Yes", "Close"},
            {"en_US", "OK", "&Yes", "Close"},
    };
    for (const TButtonCase &c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(ButtonText(c.locale, "OK"), QString::fromUtf8(c.ok));
        EXPECT_EQ(ButtonText(c.locale, "&Yes"), QString::fromUtf8(c.yes));
        EXPECT_EQ(ButtonText(c.locale, "Close"), QString::fromUtf8(c.close));
    }
}

TEST_F(QtTranslationsTest, CLocaleHasNoCatalogue)
{
    // Load gives null when there is no catalogue for the locale, as for C, and when the folder
    // does not exist.
    EXPECT_EQ(QtTranslations::Load(QLocale::c(), QtTranslations::Folder()), nullptr);
    EXPECT_EQ(QtTranslations::Load(QLocale(QStringLiteral("zh_CN")), QDir::tempPath() + "/no-such-folder"),
              nullptr);
}

struct TBoxCase
{
    const char *locale;
    const char *yes;
    const char *no;
};

TEST_F(QtTranslationsTest, InstalledCatalogueTranslatesAYesNoBoxAndKeepsTheWindowsLeftToRight)
{
    const TBoxCase cases[] = {
            {"zh_CN", "是(&Y)", "否(&N)"},
            {"zh_TW", "是(&Y)", "否(&N)"},
            // Arabic reads right to left; the program's designs stay as drawn.
            {"ar_SA", "&نعم", "&لا"},
    };
    for (const TBoxCase &c : cases) {
        SCOPED_TRACE(c.locale);
        QTranslator *translator = QtTranslations::Install(*qApp, QLocale(QLatin1String(c.locale)));
        ASSERT_NE(translator, nullptr);
        QCoreApplication::processEvents(); // the language change reaches the application
        QMessageBox box(QMessageBox::Question, QStringLiteral("Quorvel"), QStringLiteral("Replace?"),
                        QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8(c.yes));
        EXPECT_EQ(box.button(QMessageBox::No)->text(), QString::fromUtf8(c.no));
        // Even for ar_SA, installing the catalogue must not turn the application or a new window
        // right to left.
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(box.layoutDirection(), Qt::LeftToRight);
        // Removing and deleting the translator before the next row keeps its catalogue from
        // answering for the next locale.
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    // Once every translator is removed, a new box reads Qt's built-in English again.
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
}

} // namespace
