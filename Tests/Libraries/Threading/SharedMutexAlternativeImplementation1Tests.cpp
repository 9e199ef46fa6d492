/*
 * Tests a shared mutex for its order of admission, its counts and its callbacks. Helper threads
 * block in lock() or lock_shared() while the test thread polls the counts or an atomic flag, then
 * releases holds and checks who got in. A hold does not belong to a thread, so the test thread
 * often releases what a helper took, and a helper may end while its hold lives on. The tests give
 * back every granted hold, since a helper left waiting would never finish.
 */
#include "Support/WaitUntil.h"
#include "Threading/SharedMutexAlternativeImplementation1.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

using Ostrel::Lib::Threading::SharedMutexAlternativeImplementation1;
using Quorvin::Test::waitUntil;
using testing::ElementsAre;

namespace
{
// Upper limit for a helper to finish; a passing run goes on as soon as the helper is done.
constexpr auto sharedMutexTimeout = std::chrono::seconds(10);

// The async policy forces a real thread; a deferred call would not start until get() or wait(),
// and finishes() would see deferred instead of ready. The future's destructor waits for the
// thread, so variables captured by reference must be declared before the future.
template <typename Function>
std::future<void> runOnOtherThread(Function function)
{
    return std::async(std::launch::async, std::move(function));
}

bool finishes(std::future<void>& future)
{
    return future.wait_for(sharedMutexTimeout) == std::future_status::ready;
}

// A blocked thread gives no sign; give a wrongly admitted one a moment to show itself. Never fails when right.
bool staysFalse(const std::atomic<bool>& flag)
{
    return !waitUntil([&] { return flag.load(); }, std::chrono::milliseconds(50));
}

class SharedMutexAlternativeImplementation1Test : public testing::Test
{
protected:
    // Holds the mutex shared from another thread; holds are not tied to the thread that took them.
    void holdSharedFromOtherThread()
    {
        auto reader = runOnOtherThread([this] { m_mutex.lock_shared(); });
        ASSERT_TRUE(finishes(reader));
    }

    // The exclusive count includes writers that still wait, so reaching it shows that a helper has
    // queued inside lock(), which a flag set after lock() could not tell.
    bool waitForWriterCount(int count)
    {
        return waitUntil([&] { return m_mutex.getExclusiveLockCount() == count; });
    }

    SharedMutexAlternativeImplementation1 m_mutex;
};
} // namespace

TEST_F(SharedMutexAlternativeImplementation1Test, WaitingWriterGoesBeforeLaterReaders)
{
    // Two shared holds, one from each thread, so that the first release below leaves a reader and
    // the writer must go on waiting.
    m_mutex.lock_shared();
    holdSharedFromOtherThread();
    EXPECT_EQ(m_mutex.getSharedLockCount(), 2);

    std::atomic<bool> writerHolds{false};
    auto writer = runOnOtherThread([&] {
        m_mutex.lock();
        writerHolds = true;
    });
    // The writer must be queued before the try and the late reader start, or both would be
    // admitted as ordinary readers.
    ASSERT_TRUE(waitForWriterCount(1));
    EXPECT_TRUE(m_mutex.isLockedExclusive()) << "a waiting writer already counts";
    EXPECT_FALSE(m_mutex.try_lock_shared()) << "new readers must wait behind a waiting writer";

    std::atomic<bool> lateReaderStarted{false};
    std::atomic<bool> lateReaderHolds{false};
    auto lateReader = runOnOtherThread([&] {
        lateReaderStarted = true;
        m_mutex.lock_shared();
        lateReaderHolds = true;
    });
    // The flag shows that the thread runs, not that it has reached lock_shared(), so the next
    // check watches for a while instead of looking once.
    ASSERT_TRUE(waitUntil([&] { return lateReaderStarted.load(); }));
    EXPECT_TRUE(staysFalse(lateReaderHolds)) << "a reader arriving after a waiting writer must wait";

    m_mutex.unlock_shared();
    EXPECT_FALSE(writerHolds) << "one reader still holds";
    m_mutex.unlock_shared();

    ASSERT_TRUE(finishes(writer));
    EXPECT_TRUE(writerHolds);
    // The writer's thread has ended but its hold goes on, and keeps the late reader out until
    // unlock() is called from here.
    EXPECT_FALSE(lateReaderHolds);
    EXPECT_EQ(m_mutex.getSharedLockCount(), 0);

    m_mutex.unlock();
    ASSERT_TRUE(finishes(lateReader));
    EXPECT_EQ(m_mutex.getSharedLockCount(), 1);
    EXPECT_EQ(m_mutex.getExclusiveLockCount(), 0);
    m_mutex.unlock_shared();
    EXPECT_FALSE(m_mutex.isLocked());
}

TEST_F(SharedMutexAlternativeImplementation1Test, TryLockRules)
{
    EXPECT_TRUE(m_mutex.try_lock()) << "free";
    EXPECT_FALSE(m_mutex.try_lock()) << "a writer holds";
    EXPECT_FALSE(m_mutex.try_lock_shared()) << "a writer holds";
    m_mutex.unlock();

    EXPECT_TRUE(m_mutex.try_lock_shared()) << "free";
    EXPECT_TRUE(m_mutex.try_lock_shared()) << "only readers hold";
    EXPECT_FALSE(m_mutex.try_lock()) << "readers hold";
    EXPECT_EQ(m_mutex.getSharedLockCount(), 2);

    // The same two readers hold as before; the queued writer is the only change, so it alone makes
    // the shared try fail.
    auto writer = runOnOtherThread([this] { m_mutex.lock(); });
    ASSERT_TRUE(waitForWriterCount(1));
    EXPECT_FALSE(m_mutex.try_lock()) << "a writer waits";
    EXPECT_FALSE(m_mutex.try_lock_shared()) << "a writer waits";

    m_mutex.unlock_shared();
    m_mutex.unlock_shared();
    ASSERT_TRUE(finishes(writer));
    m_mutex.unlock();
    EXPECT_TRUE(m_mutex.try_lock());
    m_mutex.unlock();
}

TEST_F(SharedMutexAlternativeImplementation1Test, TriesFailWhileAnotherThreadIsInsideTheLock)
{
    // entered tells the test that the reader is inside the callback, and release keeps it there
    // until both tries have been made.
    std::promise<void> entered;
    std::promise<void> release;
    auto released = release.get_future().share();
    m_mutex.setAfterLockSharedCallback([&] {
        entered.set_value();
        released.wait();
    });

    auto reader = runOnOtherThread([this] { m_mutex.lock_shared(); });
    ASSERT_EQ(entered.get_future().wait_for(sharedMutexTimeout), std::future_status::ready);

    // A plain shared hold would admit another reader, but while the callback runs even the shared
    // try fails. Both tries must return at once: if they waited, release would never be set.
    EXPECT_FALSE(m_mutex.try_lock());
    EXPECT_FALSE(m_mutex.try_lock_shared());

    release.set_value();
    ASSERT_TRUE(finishes(reader));
    // try_lock_shared() runs this callback too, and a second entered.set_value() would throw
    // std::future_error, so the callback is removed first.
    m_mutex.setAfterLockSharedCallback({});
    EXPECT_TRUE(m_mutex.try_lock_shared());
    // One release for the reader's hold and one for the hold of the try.
    m_mutex.unlock_shared();
    m_mutex.unlock_shared();
    EXPECT_FALSE(m_mutex.isLocked());
}

TEST_F(SharedMutexAlternativeImplementation1Test, ExclusiveHoldReleasedByAnotherThread)
{
    // The locking thread is done before another helper calls unlock(), so the release cannot
    // depend on who took the hold.
    auto writer = runOnOtherThread([this] { m_mutex.lock(); });
    ASSERT_TRUE(finishes(writer));

    std::atomic<bool> readerHolds{false};
    auto reader = runOnOtherThread([&] {
        m_mutex.lock_shared();
        readerHolds = true;
    });
    EXPECT_FALSE(readerHolds);

    auto releaser = runOnOtherThread([this] { m_mutex.unlock(); });
    ASSERT_TRUE(finishes(releaser));
    ASSERT_TRUE(finishes(reader));
    EXPECT_TRUE(readerHolds);
    EXPECT_EQ(m_mutex.getExclusiveLockCount(), 0);

    m_mutex.unlock_shared();
    EXPECT_TRUE(m_mutex.try_lock());
    m_mutex.unlock();
}

TEST_F(SharedMutexAlternativeImplementation1Test, LastExclusiveReleaseHandsOverToWaitingWriter)
{
    m_mutex.lock();
    std::atomic<bool> secondWriterHolds{false};
    auto secondWriter = runOnOtherThread([&] {
        m_mutex.lock();
        secondWriterHolds = true;
    });
    // Two means the hold of this thread plus the writer waiting for it.
    ASSERT_TRUE(waitForWriterCount(2));

    std::atomic<bool> readerStarted{false};
    std::atomic<bool> readerHolds{false};
    auto reader = runOnOtherThread([&] {
        readerStarted = true;
        m_mutex.lock_shared();
        readerHolds = true;
    });
    ASSERT_TRUE(waitUntil([&] { return readerStarted.load(); }));
    EXPECT_TRUE(staysFalse(readerHolds));

    // The waiting writer goes first, and a shared count of zero afterwards shows that the reader
    // was not let in beside it.
    m_mutex.unlock();
    ASSERT_TRUE(finishes(secondWriter));
    EXPECT_TRUE(secondWriterHolds);
    EXPECT_FALSE(readerHolds);
    EXPECT_EQ(m_mutex.getSharedLockCount(), 0);

    m_mutex.unlock(); // the second writer's hold, released here
    ASSERT_TRUE(finishes(reader));
    EXPECT_TRUE(readerHolds);
    m_mutex.unlock_shared();
}

TEST_F(SharedMutexAlternativeImplementation1Test, CallbacksFollowGrantedHoldsAndReleases)
{
    std::mutex eventsMutex;
    std::vector<std::string> events;
    // Makes a callback that appends its event. The event is captured by copy because the parameter
    // is gone once record returns; the mutex and the vector are captured by reference and outlive
    // the calls.
    auto record = [&](const char* event) {
        return [&, event] {
            std::lock_guard guard(eventsMutex);
            events.emplace_back(event);
        };
    };
    m_mutex.setAfterLockCallback(record("locked"));
    m_mutex.setAfterLockSharedCallback(record("locked shared"));
    m_mutex.setOnUnlockCallback(record("unlocked"));
    m_mutex.setOnUnlockSharedCallback(record("unlocked shared"));

    m_mutex.lock();
    // The refused tries here and below leave no entry, so four grants and four releases make the
    // eight events.
    EXPECT_FALSE(m_mutex.try_lock());
    m_mutex.unlock();
    EXPECT_TRUE(m_mutex.try_lock());
    EXPECT_FALSE(m_mutex.try_lock_shared());
    m_mutex.unlock();
    m_mutex.lock_shared();
    EXPECT_TRUE(m_mutex.try_lock_shared());
    m_mutex.unlock_shared();
    m_mutex.unlock_shared();

    EXPECT_THAT(events, ElementsAre("locked", "unlocked", "locked", "unlocked", "locked shared", "locked shared",
                                    "unlocked shared", "unlocked shared"));
}

TEST_F(SharedMutexAlternativeImplementation1Test, PropertiesFollowTheCounts)
{
    EXPECT_FALSE(m_mutex.isLocked());
    // Either kind of hold makes isLocked() true; the other two properties tell them apart.
    m_mutex.lock_shared();
    EXPECT_TRUE(m_mutex.isLocked());
    EXPECT_TRUE(m_mutex.isLockedShared());
    EXPECT_FALSE(m_mutex.isLockedExclusive());
    m_mutex.unlock_shared();

    m_mutex.lock();
    EXPECT_TRUE(m_mutex.isLocked());
    EXPECT_FALSE(m_mutex.isLockedShared());
    EXPECT_TRUE(m_mutex.isLockedExclusive());
    EXPECT_EQ(m_mutex.getExclusiveLockCount(), 1);
    m_mutex.unlock();
    EXPECT_FALSE(m_mutex.isLocked());
}
