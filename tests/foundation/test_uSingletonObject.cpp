/*
 * Exercises TSingleton and its registry TSingletonObjectList: creation, counting through Counter,
 * the three free actions, release on demand, release of all entries, nested creation under the
 * registry lock, and concurrent creation. Test singletons derive from TLoggedSingleton, whose
 * hooks append class-named steps to one shared log, so tests compare the exact order of init,
 * create, destroy, finalize and memory release. Two static switches make DestroyBody or
 * TOuterThing's hook throw. The fixture clears the log before each test; afterwards it resets the
 * switches, frees all singletons, clears FreeingAll and checks that the registry is empty, so
 * nothing carries into the next test.
 */
#include "uSingletonObject.h"

#include <QStringList>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// What the hooks of the test singletons saw, in order.
QStringList &Log()
{
    // A function-local static, so it exists before the first singleton logs to it and is shared by
    // all of them.
    static QStringList log;
    return log;
}

// Read inside DestroyBody; TearDown resets it so later frees do not throw.
bool &FailDestroyBody()
{
    static bool fail = false;
    return fail;
}

bool &FailInitialize()
{
    static bool fail = false;
    return fail;
}

// A singleton that logs every step of its life.
template<class Self, TFreeAction Default, bool CanChange> class TLoggedSingleton : public TSingleton<Self>
{
public:
    // The class's default free action and whether GetInstance may change it come from the template
    // arguments, so each test class sets both in one TEST_SINGLETON line.
    static TFreeAction GetDefaultFreeAction() { return Default; }
    static bool CanChangeFreeAction() { return CanChange; }

    // Set by a test to show that a later Create returns the same, untouched object.
    int Value = 0;
    // As seen by InitializeInstance.
    bool HadEntryAtInit = true;
    TFreeAction FreeActionAtInit = faNone;
    int CounterAtInit = -1;

protected:
    // Logged when the object's storage goes, so the log tells a released instance from one that
    // only ran DestroyBody.
    ~TLoggedSingleton() override { Log().append(Self::ClassName() + QStringLiteral(".memory")); }

    // Records the instance's state at hook time for the first-construction test to read.
    void InitializeInstance() override
    {
        HadEntryAtInit = Self::HasInstance();
        FreeActionAtInit = this->FreeAction();
        CounterAtInit = this->Counter();
        Log().append(Self::ClassName() + QStringLiteral(".init"));
    }
    // Calls the base first and logs afterwards, so .create marks a finished constructor body; it
    // runs on every Create, while the hook runs only on the first.
    void CreateBody() override
    {
        TSingleton<Self>::CreateBody();
        Log().append(Self::ClassName() + QStringLiteral(".create"));
    }
    // Logs before the optional throw, so a failing body still shows in the log; the base body is
    // skipped when it throws.
    void DestroyBody() override
    {
        Log().append(Self::ClassName() + QStringLiteral(".destroy"));
        if (FailDestroyBody())
            throw std::runtime_error("destructor body failed");
        TSingleton<Self>::DestroyBody();
    }
    void FinalizeInstance() override
    {
        // Tests expect "registered", so finalization runs while the registry still holds the
        // class.
        Log().append(Self::ClassName() + (Self::HasInstance() ? QStringLiteral(".finalize(registered)")
                                                              : QStringLiteral(".finalize(unregistered)")));
    }
};

// Each test singleton is final and has a private constructor, with TSingleton<Name> as a friend,
// so it is built only through TSingleton. ClassName is the name the registry is looked up by.
#define TEST_SINGLETON(Name, Default, CanChange) \
    class Name final : public TLoggedSingleton<Name, Default, CanChange> \
    { \
    public: \
        static QString ClassName() { return QStringLiteral(#Name); } \
\
    private: \
        friend class TSingleton<Name>; \
        Name() = default; \
    }

TEST_SINGLETON(TCountedThing, faCounter, true);
TEST_SINGLETON(TFreedThing, faFree, true);
TEST_SINGLETON(TKeptThing, faNone, true);
TEST_SINGLETON(TFixedThing, faNone, false);

// Its hook constructs another singleton while the registry lock is held, as
// the instrument link does with the options.
class TOuterThing final : public TSingleton<TOuterThing>
{
public:
    static QString ClassName() { return QStringLiteral("TOuterThing"); }
    TKeptThing *Inner = nullptr;

protected:
    // Throwing before the inner singleton is made lets a test check that a failed hook leaves no
    // entry and frees the lock.
    void InitializeInstance() override
    {
        if (FailInitialize())
            throw std::runtime_error("no device");
        // Runs with the registry lock held, so the lock must let this thread in again, or this
        // call would deadlock.
        Inner = TKeptThing::Create();
    }

private:
    friend class TSingleton<TOuterThing>;
    TOuterThing() = default;
};

// Counts its hook from any thread; logs nothing, so threads may share it.
class TSharedThing final : public TSingleton<TSharedThing>
{
public:
    static QString ClassName() { return QStringLiteral("TSharedThing"); }
    static std::atomic<int> &Initializations()
    {
        static std::atomic<int> count{0};
        return count;
    }

protected:
    void InitializeInstance() override
    {
        // Widens the window in which a second thread could slip in.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Atomic, so the count is exact even if several threads ever ran this hook at once.
        ++Initializations();
    }

private:
    friend class TSingleton<TSharedThing>;
    TSharedThing() = default;
};

class SingletonTest : public ::testing::Test
{
protected:
    void SetUp() override { Log().clear(); }
    // The switches are reset before freeing, so FreeSingletons meets no throwing DestroyBody.
    // FreeingAll is cleared afterwards because FreeSingletons leaves it set.
    void TearDown() override
    {
        FailDestroyBody() = false;
        FailInitialize() = false;
        uSingletonObject::SingletonList().FreeSingletons();
        uSingletonObject::FreeingAll = false;
        EXPECT_EQ(uSingletonObject::SingletonList().Count(), 0);
    }
};

QStringList Steps(std::initializer_list<const char *> steps)
{
    QStringList list;
    for (const char *step : steps)
        list.append(QString::fromUtf8(step));
    return list;
}

} // namespace

TEST_F(SingletonTest, FirstConstructionRunsTheHookBeforeRegistrationAndConstructorBody)
{
    EXPECT_FALSE(TKeptThing::HasInstance());
    TKeptThing *thing = TKeptThing::Create();
    EXPECT_TRUE(TKeptThing::HasInstance());
    EXPECT_EQ(Log(), Steps({"TKeptThing.init", "TKeptThing.create"}));
    // The hook sees a zero-filled instance: no entry yet, counter 0 and the
    // free action not yet set from the class default.
    EXPECT_FALSE(thing->HadEntryAtInit);
    EXPECT_EQ(thing->CounterAtInit, 0);
    EXPECT_EQ(thing->FreeActionAtInit, faCounter);
    EXPECT_EQ(thing->FreeAction(), faNone);
    // Each Create counts once, so the first one leaves Counter at 1.
    EXPECT_EQ(thing->Counter(), 1);
}

TEST_F(SingletonTest, EveryConstructionYieldsTheOneInstance)
{
    TCountedThing *first = TCountedThing::Create();
    TCountedThing *second = TCountedThing::Create();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Counter(), 2);
    EXPECT_EQ(Log(), Steps({"TCountedThing.init", "TCountedThing.create", "TCountedThing.create"}));
    // Registry lookup ignores case: all three spellings find the same entry.
    EXPECT_EQ(TSingletonObjectList::GetInstanceIndex(QStringLiteral("tcountedthing")),
              TSingletonObjectList::GetInstanceIndex(QStringLiteral("TCountedThing")));
    EXPECT_GE(TSingletonObjectList::GetInstanceIndex(QStringLiteral("TCOUNTEDTHING")), 0);
}

TEST_F(SingletonTest, CounterActionReleasesAtTheLastFree)
{
    TCountedThing *thing = TCountedThing::Create();
    TCountedThing::Create();
    Log().clear();

    // With faCounter, the first Free only runs DestroyBody and drops the counter from 2 to 1. The
    // second runs it again, then finalizes and releases the memory, and a later Create starts over
    // with init and counter 1.
    thing->Free();
    EXPECT_EQ(Log(), Steps({"TCountedThing.destroy"}));
    EXPECT_TRUE(TCountedThing::HasInstance());
    EXPECT_EQ(thing->Counter(), 1);

    thing->Free();
    EXPECT_EQ(Log(), Steps({"TCountedThing.destroy", "TCountedThing.destroy",
                            "TCountedThing.finalize(registered)", "TCountedThing.memory"}));
    EXPECT_FALSE(TCountedThing::HasInstance());

    Log().clear();
    TCountedThing *fresh = TCountedThing::Create();
    EXPECT_EQ(fresh->Counter(), 1);
    EXPECT_EQ(Log(), Steps({"TCountedThing.init", "TCountedThing.create"}));
}

TEST_F(SingletonTest, FreeActionReleasesAtEveryFree)
{
    TFreedThing *thing = TFreedThing::Create();
    TFreedThing::Create();
    ASSERT_EQ(thing->Counter(), 2);
    Log().clear();
    // faFree releases on the first Free even though Counter was 2.
    thing->Free();
    EXPECT_EQ(Log(),
              Steps({"TFreedThing.destroy", "TFreedThing.finalize(registered)", "TFreedThing.memory"}));
    EXPECT_FALSE(TFreedThing::HasInstance());
}

TEST_F(SingletonTest, NoneActionOnlyRunsTheDestructorBody)
{
    TKeptThing *thing = TKeptThing::Create();
    thing->Value = 42;
    Log().clear();
    // faNone never releases: the counter goes from 1 to 0 to -1 with no floor. The next Create
    // brings it back to 0 on the same object, Value still 42, without running init.
    for (int expected : {0, -1}) {
        thing->Free();
        EXPECT_EQ(thing->Counter(), expected);
    }
    EXPECT_EQ(Log(), Steps({"TKeptThing.destroy", "TKeptThing.destroy"}));
    EXPECT_TRUE(TKeptThing::HasInstance());

    Log().clear();
    TKeptThing *again = TKeptThing::Create();
    EXPECT_EQ(again, thing);
    EXPECT_EQ(again->Value, 42);
    EXPECT_EQ(again->Counter(), 0);
    EXPECT_EQ(Log(), Steps({"TKeptThing.create"}));
}

TEST_F(SingletonTest, GetInstanceCreatesOnceAndSetsTheFreeActionOnlyWhereAllowed)
{
    TCountedThing *thing = TCountedThing::GetInstance(faFree);
    EXPECT_EQ(thing->Counter(), 1);
    EXPECT_EQ(thing->FreeAction(), faFree);
    // An existing instance is returned as it is.
    EXPECT_EQ(TCountedThing::GetInstance(faNone), thing);
    EXPECT_EQ(thing->Counter(), 1);
    EXPECT_EQ(thing->FreeAction(), faFree);

    // TFixedThing may not change its free action, so the requested faFree is ignored and faNone
    // stays.
    TFixedThing *fixed = TFixedThing::GetInstance(faFree);
    EXPECT_EQ(fixed->Counter(), 1);
    EXPECT_EQ(fixed->FreeAction(), faNone);
}

TEST_F(SingletonTest, ReleaseInstanceReallyReleasesEvenKeptInstances)
{
    TKeptThing::ReleaseInstance(); // no instance: nothing happens
    EXPECT_TRUE(Log().isEmpty());

    TKeptThing::Create();
    TKeptThing::Create();
    Log().clear();
    // Two Creates left Counter at 2, yet one ReleaseInstance releases the faNone instance
    // completely and leaves FreeingAll clear.
    TKeptThing::ReleaseInstance();
    EXPECT_EQ(Log(), Steps({"TKeptThing.destroy", "TKeptThing.finalize(registered)", "TKeptThing.memory"}));
    EXPECT_FALSE(TKeptThing::HasInstance());
    EXPECT_FALSE(uSingletonObject::FreeingAll);
}

TEST_F(SingletonTest, FreeSingletonIgnoresIndexesOutsideTheList)
{
    TKeptThing::Create();
    TCountedThing::Create();
    TSingletonObjectList &list = uSingletonObject::SingletonList();
    Log().clear();
    // -1, Count and indexes past Count are all rejected without touching any entry or FreeingAll.
    for (int index : {-1, list.Count(), list.Count() + 5})
        list.FreeSingleton(index);
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(uSingletonObject::FreeingAll);
}

TEST_F(SingletonTest, FreeSingletonSwallowsErrorsAndRestoresTheFlag)
{
    TKeptThing::Create();
    FailDestroyBody() = true;
    TSingletonObjectList &list = uSingletonObject::SingletonList();
    // The error thrown by DestroyBody is caught inside FreeSingleton, and FreeingAll is put back
    // to false.
    EXPECT_NO_THROW(list.FreeSingleton(TSingletonObjectList::GetInstanceIndex(TKeptThing::ClassName())));
    EXPECT_FALSE(uSingletonObject::FreeingAll);

    uSingletonObject::FreeingAll = true;
    // A true FreeingAll set before the call is likewise still true afterwards.
    EXPECT_NO_THROW(list.FreeSingleton(TSingletonObjectList::GetInstanceIndex(TKeptThing::ClassName())));
    EXPECT_TRUE(uSingletonObject::FreeingAll);
}

TEST_F(SingletonTest, FreeSingletonsReleasesLastEntryFirstAndLeavesTheFlagSet)
{
    TKeptThing::Create();
    TCountedThing::Create();
    TFixedThing::Create();
    Log().clear();
    uSingletonObject::SingletonList().FreeSingletons();
    EXPECT_EQ(uSingletonObject::SingletonList().Count(), 0);
    // Sorted by name: TCountedThing, TFixedThing, TKeptThing.
    EXPECT_EQ(Log(),
              Steps({"TKeptThing.destroy", "TKeptThing.finalize(registered)", "TKeptThing.memory",
                     "TFixedThing.destroy", "TFixedThing.finalize(registered)", "TFixedThing.memory",
                     "TCountedThing.destroy", "TCountedThing.finalize(registered)", "TCountedThing.memory"}));
    ASSERT_TRUE(uSingletonObject::FreeingAll);

    // From now on every free releases at once, whatever the free action.
    TKeptThing *thing = TKeptThing::Create();
    TKeptThing::Create();
    Log().clear();
    thing->Free();
    EXPECT_FALSE(TKeptThing::HasInstance());
    EXPECT_EQ(Log(), Steps({"TKeptThing.destroy", "TKeptThing.finalize(registered)", "TKeptThing.memory"}));
}

TEST_F(SingletonTest, HookMayConstructAnotherSingletonUnderTheLock)
{
    TOuterThing *outer = TOuterThing::Create();
    ASSERT_NE(outer->Inner, nullptr);
    // The inner singleton is registered, and a later Create from outside returns the same object.
    EXPECT_EQ(outer->Inner, TKeptThing::Create());
    EXPECT_TRUE(TOuterThing::HasInstance());
}

TEST_F(SingletonTest, FailingHookLeavesNoEntryAndReleasesTheLock)
{
    FailInitialize() = true;
    EXPECT_THROW(TOuterThing::Create(), std::runtime_error);
    EXPECT_FALSE(TOuterThing::HasInstance());

    // The lock is tried from another thread, because a lock left held by the failed Create would
    // still let this thread in again.
    bool locked = false;
    std::thread other([&] {
        locked = uSingletonObject::SingletonLock().tryLock();
        if (locked)
            uSingletonObject::SingletonLock().unlock();
    });
    other.join();
    EXPECT_TRUE(locked);

    FailInitialize() = false;
    EXPECT_NE(TOuterThing::Create(), nullptr);
}

TEST_F(SingletonTest, ThreadsConstructingAtOnceGetOneInstance)
{
    TSharedThing::Initializations() = 0;
    constexpr int threadCount = 8;
    constexpr int perThread = 200;
    std::atomic<bool> go{false};
    // Each thread writes only its own slots, so the vector needs no lock; threads spin on go so
    // they all start calling Create together.
    std::vector<TSharedThing *> seen(threadCount * perThread, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < perThread; ++i)
                seen[static_cast<size_t>(t * perThread + i)] = TSharedThing::Create();
        });
    }
    go = true;
    for (std::thread &thread : threads)
        thread.join();

    // One hook run and a counter equal to all 1600 Creates show that creation and counting are
    // serialized.
    EXPECT_EQ(TSharedThing::Initializations(), 1);
    for (TSharedThing *thing : seen)
        ASSERT_EQ(thing, seen.front());
    EXPECT_EQ(seen.front()->Counter(), threadCount * perThread);
}

TEST_F(SingletonTest, ReferenceFreesWhenItGoesOutOfScope)
{
    {
        // Each reference does its own Create, so two references give Counter 2; leaving scope
        // frees both, and with faCounter the second free releases the instance.
        TSingletonRef<TCountedThing> first;
        TSingletonRef<TCountedThing> second;
        EXPECT_EQ(first.Get(), second.Get());
        EXPECT_EQ(first->Counter(), 2);
    }
    EXPECT_FALSE(TCountedThing::HasInstance());

    // An early Release passes the destructor body's error on; the
    // destructor of the reference cannot, and only reports it.
    FailDestroyBody() = true;
    TSingletonRef<TKeptThing> failing;
    EXPECT_THROW(failing.Release(), std::runtime_error);
    // Get is null after Release even though Release threw.
    EXPECT_EQ(failing.Get(), nullptr);
    {
        TSingletonRef<TKeptThing> quiet;
        EXPECT_NE(quiet.Get(), nullptr);
    }
    SUCCEED();
}
