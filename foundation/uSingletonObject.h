#pragma once

#include <QRecursiveMutex>
#include <QString>
#include <atomic>
#include <utility>
#include <vector>

// What freeing a reference of a singleton does to the instance.
enum TFreeAction : quint8 {
    faCounter = 0, // release when the counter drops to 0 or below
    faFree = 1, // release at every free
    faNone = 2, // never release; the instance stays registered
};

// Base of the process-wide objects. Constructing a derived class (T::Create())
// always yields the one registered instance of that class and runs the
// constructor body on it again; Free() runs the destructor body and then lets
// the free action decide whether the instance really goes.
class TSingletonObject
{
public:
    TSingletonObject(const TSingletonObject &) = delete;
    TSingletonObject &operator=(const TSingletonObject &) = delete;

    TFreeAction FreeAction() const { return FFreeAction; }
    int Counter() const { return FCounter; }

    // Frees one reference: the destructor body, then the release step. `this`
    // may be gone afterwards.
    void Free();

    // Class-level defaults; descendants hide them with their own.
    static TFreeAction GetDefaultFreeAction() { return faCounter; }
    static bool CanChangeFreeAction() { return true; }

protected:
    TSingletonObject() = default;
    // Runs only when the instance is really released.
    virtual ~TSingletonObject() = default;

    // The constructor body; overrides call the inherited one first.
    virtual void CreateBody();
    // The destructor body; overrides call the inherited one last.
    virtual void DestroyBody() { }
    // Runs once on a new instance, before any constructor body.
    virtual void InitializeInstance() { }
    // Runs just before the instance is really released.
    virtual void FinalizeInstance() { }

    virtual QString SingletonClassName() const = 0;

    using Factory = TSingletonObject *(*)();
    // The allocation step of every construction.
    static TSingletonObject *AcquireInstance(const QString &className, Factory factory,
                                             TFreeAction defaultFreeAction);
    static int IndexOfInstance(const QString &className);
    static TSingletonObject *RegisteredInstance(const QString &className);
    static void Lock();
    static void Unlock();

    void SetFreeAction(TFreeAction action) { FFreeAction = action; }

private:
    friend class TSingletonObjectList;
    void FreeInstance();
    void ReleaseNow(const QString &className);

    TFreeAction FFreeAction = faCounter;
    // Threads may construct the same singleton at once; only the allocation
    // step is locked, so the count itself must not lose a construction.
    std::atomic<int> FCounter{0};
};

// The registry: class names, sorted and compared without regard to case, each
// with its one instance. It does not own the instances.
class TSingletonObjectList
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // Index of the name, -1 when absent.
    int IndexOf(const QString &className) const;
    TSingletonObject *Object(int index) const { return FItems[static_cast<size_t>(index)].second; }
    void Add(const QString &className, TSingletonObject *instance);
    void Delete(int index);

    static int GetInstanceIndex(const QString &className);
    // Really frees the instance at Index (errors swallowed); any other index
    // does nothing. FreeingAll is restored afterwards.
    void FreeSingleton(int index);
    // Sets FreeingAll (for good) and frees every instance, last entry first.
    void FreeSingletons();

private:
    int LowerBound(const QString &className) const;
    std::vector<std::pair<QString, TSingletonObject *>> FItems;
};

namespace uSingletonObject {
// While set, every release step really releases.
extern bool FreeingAll;
TSingletonObjectList &SingletonList();
QRecursiveMutex &SingletonLock();
} // namespace uSingletonObject

// The class-level operations of a singleton class T. T declares
// `static QString ClassName()`, a private default constructor and
// `friend class TSingleton<T>`.
template<class T> class TSingleton : public TSingletonObject
{
public:
    // Construction: the registered instance (a new one the first time), with
    // the constructor body run on it once more.
    static T *Create()
    {
        T *instance =
                static_cast<T *>(AcquireInstance(T::ClassName(), &NewObject, T::GetDefaultFreeAction()));
        instance->CreateBody();
        return instance;
    }

    static T *GetInstance(TFreeAction freeAction)
    {
        if (TSingletonObject *existing = RegisteredInstance(T::ClassName()))
            return static_cast<T *>(existing);
        T *instance = Create();
        if (T::CanChangeFreeAction())
            instance->SetFreeAction(freeAction);
        return instance;
    }

    static bool HasInstance() { return IndexOfInstance(T::ClassName()) >= 0; }

    static void ReleaseInstance()
    {
        uSingletonObject::SingletonList().FreeSingleton(IndexOfInstance(T::ClassName()));
    }

protected:
    QString SingletonClassName() const override { return T::ClassName(); }

private:
    static TSingletonObject *NewObject() { return new T; }
};

// Holds one reference to a singleton and frees it when it goes out of scope.
// Release() frees it early and lets errors of the destructor body reach the
// caller; the destructor can only log them.
template<class T> class TSingletonRef
{
public:
    TSingletonRef() : FObject(T::Create()) { }
    ~TSingletonRef() { ReleaseQuietly(); }
    TSingletonRef(const TSingletonRef &) = delete;
    TSingletonRef &operator=(const TSingletonRef &) = delete;

    T *operator->() const { return FObject; }
    T *Get() const { return FObject; }

    void Release()
    {
        T *object = std::exchange(FObject, nullptr);
        if (object)
            object->Free();
    }

private:
    void ReleaseQuietly() noexcept;
    T *FObject;
};

namespace uSingletonObject {
void ReportReleaseError(const char *what) noexcept;
}

template<class T> void TSingletonRef<T>::ReleaseQuietly() noexcept
{
    try {
        Release();
    } catch (const std::exception &error) {
        uSingletonObject::ReportReleaseError(error.what());
    } catch (...) {
        uSingletonObject::ReportReleaseError("unknown error");
    }
}
