#pragma once

#include "uAbstractResource.h"

#include <QPointer>
#include <QString>

class QObject;
class TOption;

// Joins a component (in practice a window) to one section of a language
// resource. Apply writes the section's texts into the text properties of the
// window and of the components it owns, addressed by property paths such as
// "btnClose.Caption" or "lblTitle.Font.Name", after giving the window the font
// of the current language. Without a component it only serves to look texts
// up in its section.
class TLanguageHelper
{
public:
    TLanguageHelper() = default;
    // Keeps its options reference for good: releasing one writes Config.ini.
    ~TLanguageHelper() = default;
    TLanguageHelper(const TLanguageHelper &) = delete;
    TLanguageHelper &operator=(const TLanguageHelper &) = delete;

    QObject *Component() const { return FComponent.data(); }
    void SetComponent(QObject *value);
    // The set name, else the class name of the component, else ''.
    QString SectionName() const;
    void SetSectionName(const QString &value);
    TAbstractResource *Resource() const { return FResource; }
    void SetResource(TAbstractResource *value);

    // The section of that name in the resource, or null; looked up again
    // after every reload of the resource.
    const TResourceSection *Section();
    // The options object, taken on first use.
    TOption *Option();
    bool Applied() const { return FApplied; }

    // Writes the section into the component; False when there was nothing to
    // apply. Entries that cannot be applied are skipped silently.
    bool Apply();

private:
    void ApplyFont();
    void ApplyEntry(const QString &rawKey, const QString &value);
    void ForgetSection() { FSectionValid = false; }

    QPointer<QObject> FComponent;
    TAbstractResource *FResource = nullptr; // not owned
    const TResourceSection *FSection = nullptr;
    bool FSectionValid = false;
    QString FSectionName;
    int FResourceLoadCounter = 0;
    bool FApplied = false;
    TOption *FOption = nullptr; // one reference, never released
};
