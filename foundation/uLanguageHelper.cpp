/*
 * Applies one language section to a window. Section caches the resource's section by name and load
 * counter. Apply sorts the keys and hands each to ApplyEntry, which walks a dotted path through
 * owned components and object properties to a text property and writes the value there. Setting
 * the component, section name or resource clears the cache.
 */
#include "uLanguageHelper.h"

#include "Components.h"
#include "PropertyAdapter.h"
#include "PropertyTables.h"
#include "uCommon.h"
#include "uOption.h"
#include "ufrmBusiness.h"

#include <QStringList>
#include <algorithm>

namespace {

const QString kDot = QStringLiteral(".");

// Only windows own components.
QObject *OwnedComponent(const TPropertyTarget &target, const QString &name)
{
    if (!target.IsComponent() || !Components::IsWindow(target.object))
        return nullptr;
    return Components::FindComponent(target.object, name);
}

bool IsTextKeyPrefix(const QString &part)
{
    // Keys whose first part is one of these names hold texts for lookup, not window properties, so
    // ApplyEntry leaves them alone.
    return uCommon::ParamExists(QStringLiteral("message;string"), part, true, QStringLiteral(";"),
                                QStringLiteral("="));
}

struct TFontChoice
{
    int charset;
    QString name;
};

TFontChoice FontOfLanguage(const QString &language)
{
    if (language == QLatin1String("chinese"))
        return {134, QStringLiteral("宋体")};
    if (language == QLatin1String("taiwan"))
        return {136, QStringLiteral("新细明体")};
    if (language == QLatin1String("japanese") || language == QLatin1String("japan"))
        return {128, QStringLiteral("ＭＳ ゴシック")};
    // Any language not listed, compared exactly with letter case, gets charset 1 and the family
    // "system".
    return {1, QStringLiteral("system")};
}

} // namespace

void TLanguageHelper::SetComponent(QObject *value)
{
    if (value == FComponent.data())
        return;
    FComponent = value;
    ForgetSection();
}

QString TLanguageHelper::SectionName() const
{
    if (!FSectionName.isEmpty())
        return FSectionName;
    if (FComponent)
        return QString::fromLatin1(FComponent->metaObject()->className());
    return QString();
}

void TLanguageHelper::SetSectionName(const QString &value)
{
    if (value == FSectionName)
        return;
    FSectionName = value;
    ForgetSection();
}

void TLanguageHelper::SetResource(TAbstractResource *value)
{
    if (value == FResource)
        return;
    FResource = value;
    ForgetSection();
}

const TResourceSection *TLanguageHelper::Section()
{
    // An empty resource gives null without touching the cache.
    if (!FResource || FResource->SectionCount() == 0)
        return nullptr;
    // The cache, a cached null included, holds until a setter clears it or the resource reloads.
    if (FSectionValid && FResource->LoadCounter() == FResourceLoadCounter)
        return FSection;
    FResourceLoadCounter = FResource->LoadCounter();
    FSection = FResource->GetSection(SectionName());
    FSectionValid = true;
    return FSection;
}

TOption *TLanguageHelper::Option()
{
    if (!FOption)
        FOption = TOption::Create();
    return FOption;
}

bool TLanguageHelper::Apply()
{
    if (!FComponent || !FResource || FResource->SectionCount() <= 0)
        return false;
    const TResourceSection *section = Section();
    if (!section || section->isEmpty())
        return false;
    ApplyFont();
    // A fixed order, so that keys differing only in letter case always end
    // the same way; the copy keeps the entries should a setter reload.
    const TResourceSection entries = *section;
    QStringList keys = entries.keys();
    std::sort(keys.begin(), keys.end());
    for (const QString &key : keys) {
        // A setter may destroy the window; the guarded pointer then turns null and the loop stops.
        if (!FComponent)
            break;
        try {
            ApplyEntry(key, entries.value(key));
        } catch (const std::exception &) {
            // An entry the window cannot take is skipped; the rest still apply.
        }
    }
    FApplied = true;
    return true;
}

void TLanguageHelper::ApplyEntry(const QString &rawKey, const QString &value)
{
    const QString key = uCommon::TrimControls(rawKey);
    if (key.isEmpty() || value.isEmpty())
        return;
    // Example: "btnClose.Caption" has one dot, so two parts. Part 0 picks the owned component
    // btnClose, and part 1 is looked up as its property.
    const int partCount = uCommon::SubStrCount(key, kDot, false) + 1;
    TPropertyTarget target = PropertyAdapter::Target(FComponent.data());
    for (int index = 0; index < partCount; ++index) {
        const QString part = uCommon::GetItem(key, index, kDot, false, QString());
        if (index == 0 && partCount > 1) {
            // The first part of a path always names a component.
            if (IsTextKeyPrefix(part) || !target.IsComponent())
                return;
            // An unknown name gives an invalid target, and the check on the next part ends the
            // walk.
            target = PropertyAdapter::Target(OwnedComponent(target, part));
            continue;
        }
        if (!target.IsValid())
            return;
        std::optional<TPropertyInfo> info = PropertyAdapter::FindProperty(target, part);
        // A part that is not a property may name a component the target owns. The walk descends
        // into it and looks the same name up there, until a property is found or nothing matches.
        while (!info) {
            QObject *owned = OwnedComponent(target, part);
            if (!owned)
                return;
            target = PropertyAdapter::Target(owned);
            info = PropertyAdapter::FindProperty(target, part);
        }
        if (index == partCount - 1) {
            // Any property kind other than text at the end of the path is ignored.
            if (info->kind == TPropertyKind::Text)
                PropertyAdapter::Write(target, *info, value);
            return;
        }
        if (info->kind != TPropertyKind::Object)
            return;
        // Middle parts must be object properties, such as Font in "lblTitle.Font.Name"; their
        // value becomes the next target.
        target = info->readObject(target.object);
    }
}

void TLanguageHelper::ApplyFont()
{
    auto *form = qobject_cast<TfrmBusiness *>(FComponent.data());
    if (!form)
        return;
    const TFontChoice choice = FontOfLanguage(ufrmBusiness::CurrentLanguage());
    PropertyTables::SetFontCharset(form, choice.charset);
    QFont font = form->font();
    font.setFamily(choice.name);
    // A size of zero or less keeps the font's size; an empty name keeps the language's family.
    if (Option()->FontSize() > 0)
        font.setPointSize(Option()->FontSize());
    if (!Option()->FontName().isEmpty())
        font.setFamily(Option()->FontName());
    form->setFont(font);
}
