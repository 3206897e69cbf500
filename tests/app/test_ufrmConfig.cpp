/*
 * Tests the Options dialog: the identifier text for the device IDs, the values and locale
 * separators it shows, and what Save and Cancel write. Save stores the options as typed, while
 * Cancel keeps the stored ones. Enter and Esc must act as Save and Cancel, and a failed write must
 * keep the dialog open with a message. OptionsDialog opens the dialog through the main window's
 * ShowDialog, lets a WhenModal step work the controls, and then reads the results back through
 * TOption::Create and the written settings file.
 */
#include "MainWindowTest.h"

#include "ufrmConfig.h"

#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

struct IdentifierCase
{
    // A 16-bit identifier and the text expected for it.
    quint16 value;
    const char *text;
};

void PrintTo(const IdentifierCase &c, std::ostream *os)
{
    *os << c.text;
}

class IdentifierTextTest : public ::testing::TestWithParam<IdentifierCase>
{
};

TEST_P(IdentifierTextTest, IdentifierShowsItsHexadecimalAndDecimalForms)
{
    EXPECT_EQ(TfrmConfig::IdentifierText(GetParam().value), QString::fromUtf8(GetParam().text));
}

// Four upper-case hex digits padded with zeros, then the decimal value. 0x04D8 is 4 x 256 + 13 x
// 16 + 8 = 1240, and 0 gives "0000 / 0".
INSTANTIATE_TEST_SUITE_P(Identifiers, IdentifierTextTest,
                         ::testing::Values(IdentifierCase{0x1234, "1234 / 4660"},
                                           IdentifierCase{0x5678, "5678 / 22136"},
                                           IdentifierCase{0x04D8, "04D8 / 1240"},
                                           IdentifierCase{0xABCD, "ABCD / 43981"},
                                           IdentifierCase{0, "0000 / 0"}));

class OptionsDialog : public MainWindowTest
{
protected:
    template<class T> static T *Find(QWidget *dialog, const char *name)
    {
        // qobject_cast gives null when the control found is not of type T.
        return qobject_cast<T *>(Components::FindComponent(dialog, QLatin1String(name)));
    }

    // Shows the dialog from the main window and lets `step` work on it.
    bool Show(std::function<void(QWidget *dialog)> step)
    {
        WhenModal(std::move(step));
        // Returns ShowDialog's result; in these tests it is true after Save or Enter and false
        // after Cancel or Esc.
        return Main()->ShowDialog(&TfrmBase::CreateInstance<TfrmConfig>, QString());
    }

    static void Key(QWidget *target, int key)
    {
        // Sent straight to the target, without the shortcut pass a real key press goes through.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
};

TEST_F(OptionsDialog, ShowsTheOptionsAndTheSeparators)
{
    // The settings give a company and a VID but neither PID nor ReceZeroWind, so those two show
    // their defaults: 5678 and checked.
    PutConfig("[Anemometer]\nCompanyName=Acme\nVID=04D8\n");
    // The separator fields show uPublic's locale separators, set here to comma and space.
    uPublic::LocaleDecimalSeparator = QStringLiteral(",");
    uPublic::LocaleThousandSeparator = QStringLiteral(" ");
    Show([](QWidget *dialog) {
        EXPECT_EQ(Find<QLineEdit>(dialog, "edtCompanyName")->text(), QStringLiteral("Acme"));
        EXPECT_TRUE(Find<QCheckBox>(dialog, "chkReceZeroWind")->isChecked());
        EXPECT_EQ(Find<QLineEdit>(dialog, "edtNumberDecimal")->text(), QStringLiteral(","));
        EXPECT_EQ(Find<QLineEdit>(dialog, "edtNumberThousand")->text(), QStringLiteral(" "));
        EXPECT_EQ(Find<QLineEdit>(dialog, "edtVID")->text(), QStringLiteral("04D8 / 1240"));
        EXPECT_EQ(Find<QLineEdit>(dialog, "edtPID")->text(), QStringLiteral("5678 / 22136"));
        // The identifier is shown for reading only.
        EXPECT_TRUE(Find<QLineEdit>(dialog, "edtVID")->isReadOnly());
        EXPECT_EQ(Find<QTabWidget>(dialog, "pcOption")->currentIndex(), 0);
        // The next showing opens on the first page again.
        Find<QTabWidget>(dialog, "pcOption")->setCurrentIndex(1);
        Find<QPushButton>(dialog, "btnCancel")->click();
    });
    Show([](QWidget *dialog) {
        EXPECT_EQ(Find<QTabWidget>(dialog, "pcOption")->currentIndex(), 0);
        Find<QPushButton>(dialog, "btnCancel")->click();
    });
    // Runs TPublicHelper's class set-up again after this test wrote uPublic's separators.
    TPublicHelper::InitializeClass();
}

TEST_F(OptionsDialog, OkStoresTheOptionsAsTyped)
{
    const bool ok = Show([](QWidget *dialog) {
        Find<QLineEdit>(dialog, "edtCompanyName")->setText(QStringLiteral("  Acme Ltd "));
        Find<QCheckBox>(dialog, "chkReceZeroWind")->setChecked(false);
        Find<QPushButton>(dialog, "btnSave")->click();
    });
    EXPECT_TRUE(ok);
    // The name is stored with its leading and trailing spaces, untrimmed.
    EXPECT_EQ(TOption::Create()->CompanyName(), QStringLiteral("  Acme Ltd "));
    EXPECT_FALSE(TOption::Create()->ReceZeroWind());
    // One Free for each of the two Create calls above.
    TOption::Create()->Free();
    TOption::Create()->Free();
    // The file holds the name with its spaces, and the cleared box as 0.
    EXPECT_TRUE(Config().contains("CompanyName=  Acme Ltd \n"));
    EXPECT_TRUE(Config().contains("ReceZeroWind=0\n"));
}

TEST_F(OptionsDialog, CancelLeavesTheOptionsButWritesThemBack)
{
    const bool ok = Show([](QWidget *dialog) {
        Find<QCheckBox>(dialog, "chkReceZeroWind")->setChecked(false);
        Find<QLineEdit>(dialog, "edtCompanyName")->setText(QStringLiteral("changed"));
        Find<QPushButton>(dialog, "btnCancel")->click();
    });
    EXPECT_FALSE(ok);
    // Cancel keeps the stored options, yet the file still gets them written: ReceZeroWind=1, and
    // no sign of the typed name.
    EXPECT_TRUE(TOption::Create()->ReceZeroWind());
    TOption::Create()->Free();
    EXPECT_TRUE(Config().contains("ReceZeroWind=1\n"));
    EXPECT_FALSE(Config().contains("changed"));
}

TEST_F(OptionsDialog, EnterInTheCompanyNameActsAsOkAndEscAsCancel)
{
    EXPECT_TRUE(Show([](QWidget *dialog) {
        QLineEdit *name = Find<QLineEdit>(dialog, "edtCompanyName");
        name->setText(QStringLiteral("Enter"));
        name->setFocus();
        // Return in the name field ends the dialog as Save does, so Show returns true and the name
        // is stored.
        Key(name, Qt::Key_Return);
    }));
    EXPECT_EQ(TOption::Create()->CompanyName(), QStringLiteral("Enter"));
    TOption::Create()->Free();

    EXPECT_FALSE(Show([](QWidget *dialog) {
        QLineEdit *name = Find<QLineEdit>(dialog, "edtCompanyName");
        name->setText(QStringLiteral("Esc"));
        // Esc ends the dialog as Cancel does, so the name stays as the first showing stored it.
        Key(name, Qt::Key_Escape);
    }));
    EXPECT_EQ(TOption::Create()->CompanyName(), QStringLiteral("Enter"));
    TOption::Create()->Free();
}

TEST_F(OptionsDialog, FailedWriteIsReportedAndTheDialogStaysOpen)
{
    // A folder in the place of the settings file cannot be written.
    QDir(dir.path()).mkdir(QStringLiteral("Config.ini"));
    // The message names the full path of the settings file.
    const QString message = QStringLiteral("Unable to write to %1.").arg(ConfigPath());
    bool stayedOpen = false;
    WhenModal([&stayedOpen, &message, this](QWidget *dialog) {
        Find<QLineEdit>(dialog, "edtCompanyName")->setText(QStringLiteral("kept"));
        Find<QPushButton>(dialog, "btnSave")->click();
        // Checked right after Save: the dialog must still be shown after the write failed.
        stayedOpen = dialog->isVisible();
        ASSERT_EQ(dialogs->Questions().size(), 1);
        EXPECT_EQ(dialogs->LastQuestion().text, message);
        // The flags are compared as the dialog passes them.
        EXPECT_EQ(dialogs->LastQuestion().flags, 16);
        Find<QPushButton>(dialog, "btnCancel")->click();
    });
    Action("actConfig")->trigger();
    EXPECT_TRUE(stayedOpen);
    // The typed name stays in the options in memory, even though the file could not be written.
    EXPECT_EQ(TOption::Create()->CompanyName(), QStringLiteral("kept"));
    // The release when the dialog goes tries once more, and fails alike.
    ASSERT_EQ(dialogs->Questions().size(), 2);
    EXPECT_EQ(dialogs->LastQuestion().text, message);
    // The folder is removed so that it no longer blocks the settings file.
    QDir(dir.path()).rmdir(QStringLiteral("Config.ini"));
    TOption::Create()->Free();
}

} // namespace

#include "moc_MainWindowTest.cpp"
