// The main window's language menu and its settings in "Config.ini".
#include "ufrmMain.h"

#include "IniFile.h"
#include "uErrorReport.h"
#include "uModule.h"
#include "uOption.h"
#include "uPublic.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>

namespace {

// Section of the config file that holds the language and the tab settings; LoadConfig reads it and
// SaveLanguage writes it.
const QString kConfig = QStringLiteral("Config");
const QString kLanguageKey = QStringLiteral("language");
// Object-name prefix of the language items; BuildLanguageMenu numbers them 0, 1, 2 and so on, in
// the order GetLanguages yields them.
const QString kItemPrefix = QStringLiteral("__mni_language_");

} // namespace

// Built on first call and kept. It maps a language name to its menu caption. A language missing
// from the map is shown under its own name, because AddLanguageItem falls back to the key.
const QMap<QString, QString> &TfrmMain::GetLanguageNames()
{
    if (!FLanguageNames) {
        FLanguageNames = std::make_unique<QMap<QString, QString>>();
        FLanguageNames->insert(QStringLiteral("chinese"), QStringLiteral("简体中文 Simplified Chinese"));
        FLanguageNames->insert(QStringLiteral("taiwan"), QStringLiteral("繁體中文 Traditional Chinese"));
    }
    return *FLanguageNames;
}

void TfrmMain::BuildLanguageMenu()
{
    // The default item stays disabled when no language is found, since the early return below
    // skips re-enabling it.
    actDefaultLanguage->setEnabled(false);
    const QList<QAction *> items = mniLanguage->actions();
    // Every item but the default one is deleted, earlier separators included, so a rebuild never
    // doubles them; items is a copy, so deleting does not disturb the walk.
    for (qsizetype index = items.size() - 1; index >= 0; --index) {
        if (items.at(index) != mniDefaultLanguage)
            delete items.at(index);
    }
    const ufrmBusiness::TLanguages &languages = ufrmBusiness::GetLanguages();
    if (languages.isEmpty())
        return;
    // Separates the default item from the language items.
    mniLanguage->addSeparator();
    int index = 0;
    for (auto language = languages.cbegin(); language != languages.cend(); ++language)
        AddLanguageItem(kItemPrefix + QString::number(index++), language.key());
    actDefaultLanguage->setEnabled(true);
}

QAction *TfrmMain::AddLanguageItem(const QString &itemName, const QString &languageName)
{
    const QMap<QString, QString> &names = GetLanguageNames();
    // Caption from the names map, else the raw name: "chinese" becomes "简体中文 Simplified Chinese",
    // while a name absent from the map shows as it is.
    auto *item = new QAction(names.value(languageName, languageName), mniLanguage);
    item->setObjectName(itemName);
    item->setCheckable(true);
    FLanguageGroup->addAction(item);
    mniLanguage->addAction(item);
    connect(item, &QAction::triggered, this,
            [this, item] { uErrorReport::Guarded([this, item] { LanguageItemClick(item); }); });
    // The item of the current language starts ticked, and the default item is unticked, so at most
    // one item is checked in the group.
    if (languageName.compare(ufrmBusiness::CurrentLanguage(), Qt::CaseInsensitive) == 0) {
        item->setChecked(true);
        actDefaultLanguage->setChecked(false);
    }
    return item;
}

// The reverse of GetLanguageNames, compared case-insensitively. A caption not in the map comes
// back unchanged, which matches AddLanguageItem's fallback, so an unmapped name round-trips
// through its caption.
QString TfrmMain::LanguageNameOfCaption(const QString &caption)
{
    const QMap<QString, QString> &names = GetLanguageNames();
    for (auto entry = names.cbegin(); entry != names.cend(); ++entry) {
        if (entry.value().compare(caption, Qt::CaseInsensitive) == 0)
            return entry.key();
    }
    return caption;
}

void TfrmMain::LanguageItemClick(QAction *sender)
{
    // The language is found from the item's caption, not from its object name.
    const QString name = LanguageNameOfCaption(sender->text());
    if (name == ufrmBusiness::CurrentLanguage())
        return;
    ufrmBusiness::SetLanguage(name);
    // When SetLanguage did not leave name as the current language, nothing is saved or reloaded.
    if (ufrmBusiness::CurrentLanguage() != name)
        return;
    // The choice is saved first. Then the main window and every open module window reload their
    // texts.
    SaveLanguage();
    LoadLanguage();
    if (FModules) {
        for (const auto &[moduleName, module] : *FModules) {
            if (module->Module())
                module->Module()->LoadLanguage();
        }
    }
}

void TfrmMain::actDefaultLanguageExecute(QObject *)
{
    // An empty name selects the default language. No window reloads its texts here; the message
    // asks for a restart instead.
    ufrmBusiness::SetLanguage(QString());
    SaveLanguage();
    const QString text = GetLanguageText(
            QStringLiteral("Message.ChangeDefaultLanguage"),
            QStringLiteral("Please exit system, and then login again for the application of the default "
                           "language(english).\r\n请重新启动程序应用系统缺省语言（英语）。"));
    TPublicHelper::MessageBox(text, 0);
}

// The system language is applied only when the file is missing or has no language key. The tab
// settings are read only while no module is open; when the file exists and modules are open,
// nothing happens.
void TfrmMain::LoadConfig()
{
    const QString path = TOption::ConfigFileName();
    bool needSystemLanguage = false;
    if (!QFileInfo::exists(path)) {
        needSystemLanguage = true;
    } else if (GetModuleList().isEmpty()) {
        const TIniFile ini(path);
        if (!ini.ValueExists(kConfig, kLanguageKey))
            needSystemLanguage = true;
        FRequiredModuleTab = ini.ReadBool(kConfig, QStringLiteral("ShowTabSheet"), FRequiredModuleTab);
        // TabSheetPos 0 is North, 1 West, 2 East; any other value, the missing-key default 3
        // included, is South.
        switch (ini.ReadInteger(kConfig, QStringLiteral("TabSheetPos"), 3)) {
        case 0:
            SetTabPosition(QTabWidget::North);
            break;
        case 1:
            SetTabPosition(QTabWidget::West);
            break;
        case 2:
            SetTabPosition(QTabWidget::East);
            break;
        default:
            SetTabPosition(QTabWidget::South);
            break;
        }
    }
    if (!needSystemLanguage)
        return;
    QString language;
    // CheckSystemLanguage 1 picks chinese and 2 picks taiwan; any other result keeps the default
    // language.
    switch (TPublicHelper::CheckSystemLanguage()) {
    case 1:
        language = QStringLiteral("chinese");
        break;
    case 2:
        language = QStringLiteral("taiwan");
        break;
    default:
        return;
    }
    const QList<QAction *> items = mniLanguage->actions();
    for (qsizetype index = items.size() - 1; index >= 0; --index) {
        QAction *item = items.at(index);
        if (LanguageNameOfCaption(item->text()).compare(language, Qt::CaseInsensitive) == 0) {
            // Triggering the matching item runs the same path as a user's click, so the choice is
            // also saved. When no item matches, nothing changes.
            item->trigger();
            return;
        }
    }
}

void TfrmMain::SaveLanguage()
{
    TIniFile ini(TOption::ConfigFileName());
    // After the default language is chosen, this writes an empty value.
    ini.WriteString(kConfig, kLanguageKey, ufrmBusiness::CurrentLanguage());
}
