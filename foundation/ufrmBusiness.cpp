/*
 * Keeps the program's interface language in function-local statics: the language list, built on
 * first use, the current name, and the shared resource loaded from the current file.
 * InitializeClass picks the language from Config.ini at start-up, SetLanguage switches it later,
 * and Finalization clears it. Each TfrmBusiness translates itself through a helper bound to that
 * resource when it is created, and looks up single texts in its own section.
 */
#include "ufrmBusiness.h"

#include "IniFile.h"
#include "TextLookup.h"
#include "uCommon.h"
#include "uFileCommon.h"
#include "uOption.h"
#include "uPublic.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <optional>

namespace {

std::optional<ufrmBusiness::TLanguages> &LanguageList()
{
    // optional tells a list never built from one built empty, so a missing folder is searched only
    // once.
    static std::optional<ufrmBusiness::TLanguages> languages;
    return languages;
}

QString &Current()
{
    static QString current;
    return current;
}

QString LanguageFolder()
{
    const QString module = uCommon::ModuleFileName();
    // This keeps the module path up to and including its last '/', so the folder sits beside the
    // executable.
    return module.left(module.lastIndexOf(u'/') + 1) + QStringLiteral("language/");
}

ufrmBusiness::TLanguages BuildLanguages()
{
    ufrmBusiness::TLanguages languages;
    const QString folder = LanguageFolder();
    if (!QDir(folder).exists())
        return languages;
    QStringList files;
    uFileCommon::FindFiles(&files, folder, QStringLiteral("*.ini"), false);
    for (const QString &path : files) {
        // A folder whose name ends in ".ini" is no language.
        if (!QFileInfo(path).isFile())
            continue;
        const QString fileName = path.mid(path.lastIndexOf(u'/') + 1);
        // The four characters of ".ini" are dropped, so a file "x.ini" gives the name "x".
        languages.insert(fileName.left(fileName.size() - 4), path);
    }
    return languages;
}

// The platform layers show their messages (printing) in the interface
// language too; their texts live in the language's "PUBLIC" section.
void InstallPlatformTexts()
{
    TextLookup::SetLookup(&uPublic::GetPublicText);
}

} // namespace

namespace ufrmBusiness {

const TLanguages &GetLanguages()
{
    std::optional<TLanguages> &languages = LanguageList();
    if (!languages)
        languages = BuildLanguages();
    return *languages;
}

const QString &CurrentLanguage()
{
    return Current();
}

void SetLanguage(const QString &name)
{
    // This is installed before the early returns, so the platform layers' lookup is in place even
    // when the language does not change.
    InstallPlatformTexts();
    if (name == Current())
        return;
    if (!name.isEmpty() && !GetLanguages().contains(name))
        return;
    Current() = name;
    // '' clears the resource's file name, which brings back the built-in texts.
    GetLanguageResource().SetFileName(name.isEmpty() ? QString() : GetLanguages().value(name));
}

TIniResource &GetLanguageResource()
{
    static TIniResource resource;
    return resource;
}

void Finalization()
{
    TextLookup::SetLookup(nullptr);
    Current().clear();
    // The list is forgotten, so a later GetLanguages builds it anew.
    TfrmBusiness::FinalizeClass();
}

} // namespace ufrmBusiness

TfrmBusiness::TfrmBusiness(QWidget *owner) : TfrmBusinessBase(owner)
{
    setWindowTitle(QStringLiteral("frmBusiness"));
    move(0, 0);
    resize(354, 238);
}

TfrmBusiness::~TfrmBusiness() = default;

void TfrmBusiness::LoadLanguage()
{
    GetLanguageHelper()->Apply();
}

TLanguageHelper *TfrmBusiness::GetLanguageHelper()
{
    // The helper is made on first use and bound to this window, so it looks in the window's
    // section of the shared resource.
    if (!FLanguageHelper) {
        FLanguageHelper = std::make_unique<TLanguageHelper>();
        FLanguageHelper->SetResource(&ufrmBusiness::GetLanguageResource());
        FLanguageHelper->SetComponent(this);
    }
    return FLanguageHelper.get();
}

QString TfrmBusiness::GetLanguageText(const QString &key, const QString &defaultValue)
{
    // An empty key, a missing or empty section and an absent key all give the default; a key that
    // is present with an empty text gives that empty text.
    if (key.isEmpty())
        return defaultValue;
    const TResourceSection *section = GetLanguageHelper()->Section();
    if (!section || section->isEmpty())
        return defaultValue;
    const auto it = section->constFind(key);
    return it == section->constEnd() ? defaultValue : it.value();
}

void TfrmBusiness::InitializeClass()
{
    InstallPlatformTexts();
    QString &current = Current();
    // current is cleared first, so an empty or unknown setting leaves the built-in texts in place.
    current.clear();
    const TIniFile ini(TOption::ConfigFileName());
    current = ini.ReadString(QStringLiteral("Config"), QStringLiteral("language"), QString());
    if (current.isEmpty())
        return;
    const ufrmBusiness::TLanguages &languages = ufrmBusiness::GetLanguages();
    if (languages.contains(current))
        ufrmBusiness::GetLanguageResource().SetFileName(languages.value(current));
    else
        current.clear();
}

void TfrmBusiness::FinalizeClass()
{
    LanguageList().reset();
}

void TfrmBusiness::FormCreate(QObject *sender)
{
    TfrmBusinessBase::FormCreate(sender);
    SetFormModel(dfmEdit);
    // The language is applied before the derived creation handlers run, because those call this
    // one first.
    LoadLanguage();
}

void TfrmBusiness::FormClose(QObject *sender, TCloseAction &action)
{
    TfrmBusinessBase::FormClose(sender, action);
    // The owner is told on every close that reaches FormClose, whatever action the chain settles
    // on.
    if (FFreeMainFormRef)
        FFreeMainFormRef(sender);
}

void TfrmBusiness::FormModelChanged() { }

void TfrmBusiness::InitParamsChanged()
{
    TfrmBusinessBase::InitParamsChanged();
}
