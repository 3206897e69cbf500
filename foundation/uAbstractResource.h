#pragma once

#include <QHash>
#include <QString>
#include <memory>

// One section of a resource: key -> value, keys compared exactly.
using TResourceSection = QHash<QString, QString>;
// Section name -> section, names compared exactly.
using TResourceSections = QHash<QString, TResourceSection>;

// A store of named sections of key/value texts, filled from a file by a
// descendant's DoLoad. Names and keys are matched exactly, letter case
// included.
class TAbstractResource
{
public:
    TAbstractResource();
    virtual ~TAbstractResource();
    TAbstractResource(const TAbstractResource &) = delete;
    TAbstractResource &operator=(const TAbstractResource &) = delete;

    const QString &FileName() const { return FFileName; }
    // A name that differs from the stored one (other than in the case of the
    // letters A-Z) is stored and read at once; the same name reads nothing.
    void SetFileName(const QString &value);

    int SectionCount() const;
    // Counts the reloads; a reader that keeps a section fetches it anew once
    // this has moved.
    int LoadCounter() const { return FLoadCounter; }

    bool SectionExits(const QString &name) const;
    bool ValueExits(const QString &section, const QString &name) const;
    // The section of that name, or null. Valid until the next reload.
    const TResourceSection *GetSection(const QString &name) const;

protected:
    // Fills the sections from FileName(); the old ones are gone already.
    virtual void DoLoad() { }
    // The sections, created empty on first use.
    TResourceSections &GetSections();

private:
    void Reload();

    std::unique_ptr<TResourceSections> FSections;
    QString FFileName;
    int FLoadCounter = 0;
};
