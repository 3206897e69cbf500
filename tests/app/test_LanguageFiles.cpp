// The language files shipped with the program: every window's visible texts
// (captions, titles and hints) and every text the code looks up by key are
// translated, and every entry reaches a property.
#include "MainWindowTest.h"

#include "ActionLink.h"
#include "IniFile.h"
#include "PropertyAdapter.h"
#include "ufrmAbout.h"
#include "ufrmConfig.h"
#include "ufrmDataView.h"
#include "ufrmHelp.h"
#include "ufrmImport.h"
#include "ufrmRealTimeMeasure.h"

#include <QDir>
#include <QSet>

namespace {

// The keys each window looks up in its section, and "PUBLIC"'s.
const QMap<QString, QStringList> kTextKeys = {
        {QStringLiteral("PUBLIC"), {QStringLiteral("Message.MessageBoxTitle")}},
        {QStringLiteral("TfrmMain"),
         {QStringLiteral("String.Close"), QStringLiteral("String.CloseAll"),
          QStringLiteral("String.Connected"), QStringLiteral("String.Disconnected"),
          QStringLiteral("Message.ChangeDefaultLanguage")}},
        {QStringLiteral("TfrmAbout"), {QStringLiteral("Message.AvailableMemory")}},
        {QStringLiteral("TfrmDataView"),
         {QStringLiteral("String.GridRecNoColTitle"),
          QStringLiteral("String.GridMeaValueColTitle"),
          QStringLiteral("String.GridUnitColTitle"),
          QStringLiteral("String.GridModeColTitle"),
          QStringLiteral("String.GridAreaColTitle"),
          QStringLiteral("String.GridTemperatureColTitle"),
          QStringLiteral("String.GridTempUnitColTitle"),
          QStringLiteral("String.GridTimeColTitle"),
          QStringLiteral("String.GridDateColTitle"),
          QStringLiteral("String.PrintTitle"),
          QStringLiteral("String.PrintPage1"),
          QStringLiteral("String.PrintPage2"),
          QStringLiteral("String.PrintPage3"),
          QStringLiteral("String.PrintPage4"),
          QStringLiteral("String.PrintDate"),
          QStringLiteral("Message.OpenDataIsRuning"),
          QStringLiteral("Message.SaveDataIsRuning"),
          QStringLiteral("Message.ExportDataIsRuning"),
          QStringLiteral("Message.SaveFileExistsPrompt"),
          QStringLiteral("Message.ExportFileExistsPrompt")}},
        {QStringLiteral("TfrmRealTimeMeasure"),
         {QStringLiteral("Message.HidDisconnected"), QStringLiteral("Message.HidBusy"),
          QStringLiteral("Message.MeasureIsRuning"), QStringLiteral("Message.BusyClosePrompt")}},
        {QStringLiteral("TfrmImport"),
         {QStringLiteral("Message.HidDisconnected"), QStringLiteral("Message.HidBusy"),
          QStringLiteral("Message.ImportIsRuning"), QStringLiteral("Message.BusyClosePrompt"),
          QStringLiteral("Message.AnemometerRecordingPrompt"),
          QStringLiteral("Message.NoRecordInAnemometerPrompt")}},
};

// Texts that stay as they are in every language: the product's name, the
// instrument's own units and indications, and lines the windows fill in at
// run time.
const QSet<QString> kUntranslated = {
        QStringLiteral("TfrmMain.Caption"),
        QStringLiteral("TfrmMain.mniDefaultLanguage.Caption"),
        QStringLiteral("TfrmMain.actDefaultLanguage.Caption"),
        QStringLiteral("TfrmAbout.lblSystemTitle.Caption"),
        QStringLiteral("TfrmAbout.lblVersion.Caption"),
        QStringLiteral("TfrmAbout.lblEMail.Caption"),
        QStringLiteral("TfrmAbout.lblCopyright.Caption"),
        QStringLiteral("TfrmAbout.lblOsPlatform.Caption"),
        QStringLiteral("TfrmAbout.lblMemoryInfo.Caption"),
        QStringLiteral("TfrmAbout.lblWebSiteAddress.Caption"),
        QStringLiteral("TfrmHelp.lblEMail.Caption"),
        QStringLiteral("TfrmConfig.lblVID.Caption"),
        QStringLiteral("TfrmConfig.lblPID.Caption"),
};
// Components with these object names are skipped in the visible-text pass of CheckWindow in every
// window, matched by name alone, unlike kUntranslated, whose keys carry the class name.
const QStringList kInstrumentLabels = {
        QStringLiteral("VELL"),   QStringLiteral("FLOWL"),  QStringLiteral("LHold"),
        QStringLiteral("MSL"),    QStringLiteral("KMHL"),   QStringLiteral("ftminl"),
        QStringLiteral("knotsl"), QStringLiteral("mphl"),   QStringLiteral("LMin"),
        QStringLiteral("LMax"),   QStringLiteral("XScale"), QStringLiteral("lblTempOrAreaUnit")};

// The parameter is a shipped file's base name ("chinese" or "taiwan"). SetUp copies that file into
// the temporary language folder and makes it the current language, so every window created
// afterwards shows its texts.
class ShippedLanguage : public MainWindowTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The shipped files lie in a "language" folder one level above the test executable's
        // folder.
        const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/../language"));
        FSource = shipped.filePath(QLatin1String(GetParam()) + QStringLiteral(".ini"));
        // QFile::copy fails on a missing source or an existing target. The fatal assert then skips
        // the test body rather than checking windows in some other language.
        ASSERT_TRUE(QFile::copy(FSource, LanguagePath(QLatin1String(GetParam()) + QStringLiteral(".ini"))));
        ufrmBusiness::SetLanguage(QLatin1String(GetParam()));
        // Without this check, a switch that did not take would compare the windows' texts with the
        // wrong file's entries.
        ASSERT_EQ(ufrmBusiness::CurrentLanguage(), QLatin1String(GetParam()));
    }

    // Reads the shipped file itself, not the copy, so the expectations come straight from what is
    // shipped. A missing section gives an empty map.
    QMap<QString, QString> Section(const QString &name) const
    {
        QMap<QString, QString> entries;
        const TIniFile ini(FSource);
        for (const QString &key : ini.ReadSection(name))
            entries.insert(key, ini.ReadString(name, key, QString()));
        return entries;
    }

    // Each property-path entry of the window's section shows in the window;
    // each visible text of the window has an entry.
    void CheckWindow(TfrmBusiness *window)
    {
        // Each window's entries sit in a section named after its class, e.g. "TfrmMain".
        const QString className = QLatin1String(window->metaObject()->className());
        const QMap<QString, QString> entries = Section(className);
        // A fatal assert here returns from CheckWindow only, so the remaining windows are still
        // checked.
        ASSERT_FALSE(entries.isEmpty()) << className.toStdString();
        for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
            // Keys starting "Message." or "String." are looked up by the code rather than set on a
            // property; kTextKeys covers them at the end.
            if (entry.key().startsWith(QStringLiteral("Message.")) ||
                entry.key().startsWith(QStringLiteral("String.")))
                continue;
            // "tabOther.Caption" splits into component "tabOther" and property "Caption". A key
            // without a dot, such as "Caption", names the window's own property. With more dots,
            // only the first and last parts are used.
            const QStringList parts = entry.key().split(u'.');
            QObject *target = parts.size() == 1 ? window : Components::FindComponent(window, parts.first());
            ASSERT_NE(target, nullptr) << className.toStdString() << ": " << entry.key().toStdString();
            // An equal value shows that the language file was applied to this property.
            EXPECT_EQ(PropertyAdapter::GetValue(PropertyAdapter::Target(target), parts.last()).toString(),
                      entry.value())
                    << className.toStdString() << ": " << entry.key().toStdString();
        }
        // Second pass, the other direction: the window and each component it owns must have an
        // entry for every text it shows.
        QList<QObject *> components = Components::OwnedComponents(window);
        components.prepend(window);
        for (QObject *component : components) {
            // Menu items and buttons show their actions' texts; language items
            // name their languages in their own words.
            if (ActionLink::LinkedAction(component) || kInstrumentLabels.contains(component->objectName()) ||
                component->objectName().startsWith(QStringLiteral("__mni_language_")))
                continue;
            // The window's own keys have no prefix ("Caption"); a component's keys do
            // ("btnOk.Caption").
            const QString prefix = component == window ? QString() : component->objectName() + u'.';
            // Only these three properties count as visible texts; a component lacking one is
            // skipped for it.
            for (const char *property : {"Caption", "Title", "Hint"}) {
                const TPropertyTarget target = PropertyAdapter::Target(component);
                if (!PropertyAdapter::FindProperty(target, QLatin1String(property)))
                    continue;
                const QString text = PropertyAdapter::GetValue(target, QLatin1String(property)).toString();
                const QString key = prefix + QLatin1String(property);
                // Empty texts need no entry. kUntranslated holds class-qualified keys, e.g.
                // "TfrmAbout" + "." + "lblVersion.Caption".
                if (text.isEmpty() || kUntranslated.contains(className + u'.' + key))
                    continue;
                EXPECT_TRUE(entries.contains(key)) << className.toStdString() << ": " << key.toStdString()
                                                   << " (" << text.toStdString() << ")";
            }
        }
        // kTextKeys.value returns an empty list for an unlisted class, so such a window needs no
        // looked-up keys.
        for (const QString &key : kTextKeys.value(className))
            EXPECT_TRUE(entries.contains(key)) << className.toStdString() << ": " << key.toStdString();
    }

    QString FSource;
};

// Checks the PUBLIC keys, then the main window, then each other window, each created on its own.
TEST_P(ShippedLanguage, EveryWindowIsTranslated)
{
    for (const QString &key : kTextKeys.value(QStringLiteral("PUBLIC")))
        EXPECT_TRUE(Section(QStringLiteral("PUBLIC")).contains(key));
    CheckWindow(Main());
    const QList<TfrmBase::TFormClass> windows = {
            &TfrmBase::CreateInstance<TfrmAbout>,           &TfrmBase::CreateInstance<TfrmHelp>,
            &TfrmBase::CreateInstance<TfrmConfig>,          &TfrmBase::CreateInstance<TfrmDataView>,
            &TfrmBase::CreateInstance<TfrmRealTimeMeasure>, &TfrmBase::CreateInstance<TfrmImport>};
    for (TfrmBase::TFormClass make : windows) {
        // Each window is created without a parent, checked, then freed before the next is made.
        TfrmBase *window = make(nullptr, nullptr);
        CheckWindow(qobject_cast<TfrmBusiness *>(window));
        window->Free();
    }
}

// "chinese" is compared with taiwan.ini and "taiwan" with chinese.ini. Section names and key lists
// must match, in the same order; only the values may differ.
TEST_P(ShippedLanguage, BothFilesTranslateTheSameEntries)
{
    const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/../language"));
    const TIniFile mine(FSource);
    const TIniFile other(shipped.filePath(QLatin1String(GetParam()) == QStringLiteral("chinese")
                                                  ? QStringLiteral("taiwan.ini")
                                                  : QStringLiteral("chinese.ini")));
    EXPECT_EQ(mine.ReadSections(), other.ReadSections());
    for (const QString &section : mine.ReadSections())
        EXPECT_EQ(mine.ReadSection(section), other.ReadSection(section)) << section.toStdString();
}

// Two instances, so each test runs once per shipped file.
INSTANTIATE_TEST_SUITE_P(Files, ShippedLanguage, ::testing::Values("chinese", "taiwan"));

} // namespace

#include "moc_MainWindowTest.cpp"
