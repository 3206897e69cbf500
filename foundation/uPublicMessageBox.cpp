// The message boxes and "PUBLIC" texts of uPublic.
#include "uPublic.h"

#include "DialogProvider.h"
#include "uLanguageHelper.h"
#include "ufrmBusiness.h"

#include <QApplication>
#include <memory>

int TPublicHelper::MessageBox(const QString &text, int flags)
{
    return MessageBox(text, QString(), flags);
}

int TPublicHelper::MessageBox(const QString &text, const QString &caption, int flags)
{
    // An empty caption takes the "PUBLIC" title, else "Information"; the box is parented to the
    // active window, which may be null.
    const QString shown = caption.isEmpty()
        ? uPublic::GetPublicText(QStringLiteral("Message.MessageBoxTitle"), QStringLiteral("Information"))
        : caption;
    return DialogProvider::Current().MessageBox(QApplication::activeWindow(), text, shown, flags);
}

namespace uPublic {

QString GetPublicText(const QString &key, const QString &defaultValue)
{
    // An empty key never reaches the resource.
    if (key.isEmpty())
        return defaultValue;
    const TResourceSection *section = GetPublicLanguageHelper()->Section();
    if (!section || section->isEmpty())
        return defaultValue;
    const auto it = section->constFind(key);
    // A key present with an empty value returns that empty value, not the default.
    return it == section->constEnd() ? defaultValue : it.value();
}

TLanguageHelper *GetPublicLanguageHelper()
{
    // Built once under the static initialization rule, and it stays bound to the shared resource,
    // so its reloads reach lookups through Section's load counter.
    static const std::unique_ptr<TLanguageHelper> helper = [] {
        auto made = std::make_unique<TLanguageHelper>();
        made->SetResource(&ufrmBusiness::GetLanguageResource());
        made->SetSectionName(QStringLiteral("PUBLIC"));
        return made;
    }();
    return helper.get();
}

} // namespace uPublic
