/*
 * Tests the mutex wrappers, the scope locks and DummyMutex. The wrappers are used through their
 * interfaces and mostly probed from a second thread, since exclusion shows only between threads.
 * The scope locks acquire in the constructor and release in the destructor. DummyMutex keeps
 * nobody out and just counts its holders, which lets the scope lock tests read off what is held.
 */
#include "Threading/DummyMutex.h"
#include "Threading/MutexWrapper.h"
#include "Threading/SharedLock.h"
#include "Threading/SharedMutexAlternativeImplementation1.h"
#include "Threading/SharedMutexWrapper.h"
#include "Threading/UniqueLock.h"

#include <boost/thread/shared_mutex.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>

using namespace Ostrel::Lib::Threading;

namespace
{
constexpr auto lockTimeout = std::chrono::seconds(10);

// Runs the function on a new thread and returns its result. The time limit only reports a failure;
// get still waits for the end, so pass functions that return by themselves, such as the try calls.
template <typename Function>
auto onOtherThread(Function function)
{
    auto future = std::async(std::launch::async, std::move(function));
    EXPECT_EQ(future.wait_for(lockTimeout), std::future_status::ready);
    return future.get();
}
} // namespace

TEST(MutexWrapper, TryLockFailsWhileAnotherThreadHolds)
{
    MutexWrapper<std::mutex> mutex;
    IMutex& asInterface = mutex;
    asInterface.lock();
    // Must come from another thread, because try_lock on a std::mutex that the caller already
    // holds is undefined.
    EXPECT_FALSE(onOtherThread([&] { return asInterface.try_lock(); }));
    asInterface.unlock();
    EXPECT_TRUE(onOtherThread([&] {
        const bool acquired = asInterface.try_lock();
        // The thread that acquired the mutex has to release it, as a std::mutex belongs to its
        // locking thread.
        if (acquired)
            asInterface.unlock();
        return acquired;
    }));
}

TEST(SharedMutexWrapper, ForwardsToTheBoostSharedMutex)
{
    SharedMutexWrapper<boost::shared_mutex> mutex;
    ISharedMutex& asInterface = mutex;
    asInterface.lock_shared();
    EXPECT_TRUE(onOtherThread([&] { return asInterface.try_lock_shared(); })) << "readers share";
    EXPECT_FALSE(onOtherThread([&] { return asInterface.try_lock(); })) << "readers hold";
    // Two shared holds are open, one from this thread and one from the successful try on the
    // other. Both must be given back, or the exclusive lock below would wait forever.
    asInterface.unlock_shared();
    asInterface.unlock_shared();

    asInterface.lock();
    EXPECT_FALSE(onOtherThread([&] { return asInterface.try_lock_shared(); })) << "a writer holds";
    asInterface.unlock();
    EXPECT_TRUE(asInterface.try_lock());
    asInterface.unlock();
}

TEST(ScopeLocks, ReleaseAtScopeEndAlsoWhenAnExceptionLeaves)
{
    DummyMutex mutex;
    {
        // Holding both kinds at once works only because DummyMutex never blocks; a real shared
        // mutex would deadlock on the second line.
        UniqueLock<DummyMutex> exclusive(mutex);
        SharedLock<DummyMutex> shared(mutex);
        EXPECT_EQ(mutex.getExclusiveLockCount(), 1);
        EXPECT_EQ(mutex.getSharedLockCount(), 1);
    }
    EXPECT_FALSE(mutex.isLocked());

    EXPECT_THROW(
        {
            UniqueLock<DummyMutex> exclusive(mutex);
            SharedLock<DummyMutex> shared(mutex);
            throw std::runtime_error("leaving");
        },
        std::runtime_error);
    EXPECT_FALSE(mutex.isLocked());
}

TEST(ScopeLocks, WorkThroughTheInterfaces)
{
    SharedMutexWrapper<boost::shared_mutex> boostMutex;
    SharedMutexAlternativeImplementation1 ownMutex;
    {
        // With the interface as template argument, the scope lock reaches the mutex through
        // virtual calls.
        SharedLock<ISharedMutex> shared(boostMutex);
        EXPECT_FALSE(boostMutex.try_lock());
    }
    {
        UniqueLock<ISharedMutex> exclusive(ownMutex);
        EXPECT_TRUE(ownMutex.isLockedExclusive());
    }
    EXPECT_FALSE(ownMutex.isLocked());
    // Succeeds only if the shared lock from the first scope was released.
    EXPECT_TRUE(boostMutex.try_lock());
    boostMutex.unlock();
}

TEST(DummyMutex, TwoThreadsHoldExclusivelyAtOnce)
{
    DummyMutex mutex;
    std::promise<void> release;
    auto released = release.get_future().share();
    // Each holder stays between lock and unlock until the release, so a count of 2 means that both
    // are inside together.
    auto holdUntilReleased = [&] {
        mutex.lock();
        released.wait();
        mutex.unlock();
    };
    auto first = std::async(std::launch::async, holdUntilReleased);
    auto second = std::async(std::launch::async, holdUntilReleased);

    const auto deadline = std::chrono::steady_clock::now() + lockTimeout;
    // Waits for both threads to get in; the deadline turns a mutex that excludes into a failed
    // check instead of an endless loop.
    while (mutex.getExclusiveLockCount() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // These checks must not end the test early: without the release below, the futures'
    // destructors would wait forever for their threads.
    EXPECT_EQ(mutex.getExclusiveLockCount(), 2);
    EXPECT_TRUE(mutex.isLocked());
    EXPECT_TRUE(mutex.isLockedExclusive());
    EXPECT_FALSE(mutex.isLockedShared());

    release.set_value();
    ASSERT_EQ(first.wait_for(lockTimeout), std::future_status::ready);
    ASSERT_EQ(second.wait_for(lockTimeout), std::future_status::ready);
    EXPECT_EQ(mutex.getExclusiveLockCount(), 0);
    EXPECT_FALSE(mutex.isLocked());
}

TEST(DummyMutex, TriesAlwaysSucceedAndCount)
{
    DummyMutex mutex;
    EXPECT_TRUE(mutex.try_lock());
    EXPECT_TRUE(mutex.try_lock());
    EXPECT_TRUE(mutex.try_lock_shared());
    mutex.lock_shared();
    // Tries and plain locks count alike: two exclusive tries give 2, and one shared try plus one
    // shared lock give 2.
    EXPECT_EQ(mutex.getExclusiveLockCount(), 2);
    EXPECT_EQ(mutex.getSharedLockCount(), 2);
    mutex.unlock();
    mutex.unlock();
    // The shared holds alone keep isLocked true after both exclusive ones are gone.
    EXPECT_TRUE(mutex.isLocked());
    EXPECT_FALSE(mutex.isLockedExclusive());
    mutex.unlock_shared();
    mutex.unlock_shared();
    EXPECT_FALSE(mutex.isLocked());
}
