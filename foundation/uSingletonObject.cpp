#include "uSingletonObject.h"

#include <QMutexLocker>
#include <QtDebug>

namespace uSingletonObject {

bool FreeingAll = false;

TSingletonObjectList &SingletonList()
{
    static TSingletonObjectList list;
    return list;
}

QRecursiveMutex &SingletonLock()
{
    static QRecursiveMutex lock;
    return lock;
}

void ReportReleaseError(const char *what) noexcept
{
    qWarning("Releasing a singleton reference failed: %s", what);
}

} // namespace uSingletonObject

// ---- TSingletonObject ------------------------------------------------------

void TSingletonObject::CreateBody()
{
    ++FCounter;
}

void TSingletonObject::Free()
{
    DestroyBody();
    FreeInstance();
}

TSingletonObject *TSingletonObject::AcquireInstance(const QString &className, Factory factory,
                                                    TFreeAction defaultFreeAction)
{
    QMutexLocker locker(&uSingletonObject::SingletonLock());
    TSingletonObjectList &list = uSingletonObject::SingletonList();
    const int index = list.IndexOf(className);
    if (index >= 0)
        return list.Object(index);

    TSingletonObject *instance = factory();
    try {
        instance->InitializeInstance();
    } catch (...) {
        delete instance;
        throw;
    }
    instance->FFreeAction = defaultFreeAction;
    list.Add(className, instance);
    return instance;
}

int TSingletonObject::IndexOfInstance(const QString &className)
{
    return uSingletonObject::SingletonList().IndexOf(className);
}

TSingletonObject *TSingletonObject::RegisteredInstance(const QString &className)
{
    const int index = IndexOfInstance(className);
    return index >= 0 ? uSingletonObject::SingletonList().Object(index) : nullptr;
}

void TSingletonObject::Lock()
{
    uSingletonObject::SingletonLock().lock();
}

void TSingletonObject::Unlock()
{
    uSingletonObject::SingletonLock().unlock();
}

void TSingletonObject::ReleaseNow(const QString &className)
{
    FinalizeInstance();
    // Only the address is kept: the entry is compared with it after the
    // memory has gone, and the object itself is not touched again.
    const auto self = reinterpret_cast<quintptr>(this);
    delete this;
    // The hook or the destructor may have released other singletons, so look
    // the entry up anew.
    TSingletonObjectList &list = uSingletonObject::SingletonList();
    const int index = list.IndexOf(className);
    if (index >= 0 && reinterpret_cast<quintptr>(list.Object(index)) == self)
        list.Delete(index);
}

void TSingletonObject::FreeInstance()
{
    const QString className = SingletonClassName();
    TSingletonObjectList &list = uSingletonObject::SingletonList();
    const int index = list.IndexOf(className);
    if (uSingletonObject::FreeingAll) {
        ReleaseNow(className);
        return;
    }
    TSingletonObject *registered = index >= 0 ? list.Object(index) : nullptr;
    if (registered)
        --registered->FCounter;

    switch (FFreeAction) {
    case faCounter:
        if (registered && registered->FCounter <= 0)
            ReleaseNow(className);
        break;
    case faFree:
        ReleaseNow(className);
        break;
    case faNone:
        break;
    }
}

// ---- TSingletonObjectList ----------------------------------------------------

int TSingletonObjectList::LowerBound(const QString &className) const
{
    int low = 0;
    int high = Count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (QString::compare(FItems[static_cast<size_t>(middle)].first, className, Qt::CaseInsensitive) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int TSingletonObjectList::IndexOf(const QString &className) const
{
    const int index = LowerBound(className);
    if (index < Count() &&
        QString::compare(FItems[static_cast<size_t>(index)].first, className, Qt::CaseInsensitive) == 0)
        return index;
    return -1;
}

void TSingletonObjectList::Add(const QString &className, TSingletonObject *instance)
{
    FItems.insert(FItems.begin() + LowerBound(className), {className, instance});
}

void TSingletonObjectList::Delete(int index)
{
    FItems.erase(FItems.begin() + index);
}

int TSingletonObjectList::GetInstanceIndex(const QString &className)
{
    return uSingletonObject::SingletonList().IndexOf(className);
}

void TSingletonObjectList::FreeSingleton(int index)
{
    if (index < 0 || index >= Count())
        return;
    const bool wasFreeingAll = uSingletonObject::FreeingAll;
    uSingletonObject::FreeingAll = true;
    try {
        if (TSingletonObject *instance = Object(index))
            instance->Free();
    } catch (...) {
        // A failing destructor body must not stop the teardown.
    }
    uSingletonObject::FreeingAll = wasFreeingAll;
}

void TSingletonObjectList::FreeSingletons()
{
    uSingletonObject::FreeingAll = true;
    for (int index = Count() - 1; index >= 0; --index) {
        if (index < Count())
            FreeSingleton(index);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// The options object and the instrument link are kept until the process ends
// on purpose; a sanitizer build tells LeakSanitizer so itself, so that every
// program and test of that build runs clean without a suppressions file.
// libcups never frees a few names of the PPD cache it builds for each print
// queue that Qt's print support opens; that is not ours to free.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:TSingleton*NewObject\nleak:_ppdCacheCreateWithPPD\n";
}
#endif
