/*
 * Drives the lock implementation directly, below VxProjectDataLock, and watches its effects in
 * three places: the shared reader/writer record, the captured trace lines and the assertion
 * reports. Worker threads exercise the blocking path, and a JUCE message manager turns the test
 * thread into the message thread, where a blocking request becomes a single try. Holds that must
 * stand in the way come from a separate thread. Since the record is shared by the whole process, a
 * test has to give back its holds before the fixture checks the counters.
 */
#include "LockTestSupport.h"

#include "Components/ProjectHandling/Lock/VxProjectDataLockControl.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLockImplementation.h"
#include "Support/ThreadState.h"
#include "Support/WaitUntil.h"
#include "Util/ThreadId.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>
#include <optional>

using namespace LockTestSupport;
using Quorvin::Test::threadState;
using Quorvin::Test::waitUntil;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
const VxSourceLocationInfo panelSite("/src/Source/UserInterface/Panel.cpp", 42, "VX::UserInterface::Panel::update");

// A thread that announces its kernel id, then asks for a blocking hold, records when it got it and releases.
class RequestingThread
{
public:
    RequestingThread(AccessType access_type, std::string name, std::vector<std::string>& order, std::mutex& order_mutex)
        : m_thread([=, &order, &order_mutex] {
            // Published before the request, so that isWaiting() can look the thread up while it is
            // blocked in lock().
            m_tid = Ostrel::Lib::Util::currentThreadId();
            VxProjectDataLock lock(LockFlags::DeferLock, panelSite);
            lock.lock(access_type);
            // The guard is destroyed before the lock, so the name is pushed while the project-data
            // hold still stands. The order of names for a writer and a reader is therefore the
            // order in which they got their holds.
            std::lock_guard guard(order_mutex);
            order.push_back(name);
        })
    {
    }

    ~RequestingThread() { join(); }

    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // Whether the thread sleeps in the kernel: after its announcement it does nothing but wait for the mutex.
    bool isWaiting() const { return m_tid != 0 && threadState(m_tid) == 'S'; }

private:
    // Declared before m_thread because members are initialised in declaration order: the thread
    // writes the id as soon as it starts, and a later initialisation would race with that and
    // could reset it to 0.
    std::atomic<std::int64_t> m_tid{0};
    std::thread m_thread;
};

class VxProjectDataLockImplementationTest : public LockTest
{
};
} // namespace

TEST_F(VxProjectDataLockImplementationTest, AWaitingWriterIsServedBeforeReadersThatArriveAfterIt)
{
    // No trace lines: the requesting threads must go straight from their announcement to the mutex.
    VxLogFilter::addCategory(VxLogCategory::DataLock);
    // The vector and its mutex are captured by reference in the requesting threads, so they are
    // declared first and destroyed last.
    std::vector<std::string> order;
    std::mutex order_mutex;

    // Declared before the holder, so that on a failure the holder lets go before these threads are joined.
    std::optional<RequestingThread> writer;
    std::optional<RequestingThread> late_reader;
    HoldingThread first_reader(AccessType::Read);

    // The first reader still holds, so the writer has to block. Waiting until it sleeps makes sure
    // it is queued before any later request is made.
    writer.emplace(AccessType::Write, "writer", order, order_mutex);
    ASSERT_TRUE(waitUntil([&] { return writer->isWaiting(); }));

    // Nothing else touches the mutex now, so a failed try can only mean that the waiting writer goes first.
    EXPECT_FALSE(onWorker([] {
        // Runs on a worker because this thread would have its request treated differently if it
        // were the message thread, and because a hold gained by mistake ends with the worker's
        // lock.
        VxProjectDataLock lock(LockFlags::DeferLock, panelSite);
        return lock.tryLock(AccessType::Read);
    }));

    late_reader.emplace(AccessType::Read, "late reader", order, order_mutex);
    ASSERT_TRUE(waitUntil([&] { return late_reader->isWaiting(); }));
    // One read hold and no write hold are on record: the waiting writer and the waiting late
    // reader are not counted until they get the mutex.
    EXPECT_EQ(VxReaderWriterData::instance().getReadCounter(), 1);
    EXPECT_EQ(VxProjectDataLock::getCurrentAccessType(), AccessType::Read);

    // Frees the mutex for the writer. The late reader can push its name only after the writer has
    // pushed its own and released.
    first_reader.release();
    writer->join();
    late_reader->join();
    EXPECT_THAT(order, ElementsAre("writer", "late reader"));
    EXPECT_THAT(reports(), IsEmpty());
}

TEST_F(VxProjectDataLockImplementationTest, RecordFollowsSharedAndExclusiveHolds)
{
    onWorker([] {
        // Two instances on one thread can hold shared access together here, because the owner
        // check that refuses a second hold per thread is met only through VxProjectDataLock.
        VxProjectDataLockImplementation first(panelSite);
        VxProjectDataLockImplementation second(panelSite);
        first.lock_shared();
        EXPECT_TRUE(second.try_lock_shared());
        const auto& record = VxReaderWriterData::instance();
        EXPECT_EQ(record.getReadCounter(), 2);
        EXPECT_TRUE(record.isReadLocked());

        // The counter goes 2, 1, 0, and the record stays read-locked until the last of the two
        // holds ends.
        first.unlock_shared();
        EXPECT_EQ(record.getReadCounter(), 1);
        EXPECT_TRUE(record.isReadLocked());
        second.unlock_shared();
        EXPECT_FALSE(record.isReadLocked());

        // The write hold starts only after both shared holds are gone; taken earlier, lock() would
        // wait for this same thread forever.
        VxProjectDataLockImplementation writer(panelSite);
        writer.lock();
        EXPECT_EQ(record.getWriteCounter(), 1);
        EXPECT_TRUE(record.isWriteLocked());
        EXPECT_EQ(record.getAccessType(), AccessType::Write);
        writer.unlock();
        EXPECT_EQ(record.getWriteCounter(), 0);
        EXPECT_FALSE(record.isWriteLocked());
        EXPECT_EQ(record.getAccessType(), AccessType::Unknown);
    });
    EXPECT_THAT(reports(), IsEmpty());
}

TEST_F(VxProjectDataLockImplementationTest, TraceNamesTheOperationTheInstanceAndItsLocation)
{
    std::string description;
    onWorker([&] {
        VxProjectDataLockImplementation implementation(panelSite);
        implementation.lock();
        implementation.unlock();
        // Makes the following try fail. The reader can only be created after unlock(), since its
        // constructor waits until it has its hold and the write hold would keep it waiting.
        HoldingThread reader(AccessType::Read);
        EXPECT_FALSE(implementation.try_lock());
    });

    const auto lines = traceLines(m_log);
    ASSERT_FALSE(lines.empty());
    // Everything from the uuid to the end of the first line identifies the instance. The first
    // line belongs to the implementation under test because the reader starts later.
    const auto uuidStart = lines[0].find("Uuid: ");
    ASSERT_NE(uuidStart, std::string::npos);
    description = lines[0].substr(uuidStart);
    EXPECT_THAT(description, testing::MatchesRegex("Uuid: [0-9a-f]{4}\\.\\.\\.[0-9a-f]{4}, Location : Panel\\.cpp:42 "
                                                   "--- VX::UserInterface::Panel::update\\(\\)"));

    const std::string name = "VX::ProjectHandling::VxProjectDataLockImplementation::";
    // The reader's thread traces into the same capture, so the lines are filtered by the
    // description, whose uuid and location differ from those of the reader.
    std::vector<std::string> own;
    for (const auto& line : lines)
    {
        if (line.find(description) != std::string::npos)
            own.push_back(line);
    }
    // A try writes its outcome as an additional line after the BEFORE and AFTER pair; lock and
    // unlock write the pair alone.
    EXPECT_THAT(own, ElementsAre("BEFORE " + name + "lock. " + description,
                                 "   AFTER " + name + "lock. " + description,
                                 "BEFORE " + name + "unlock. " + description,
                                 "   AFTER " + name + "unlock. " + description,
                                 "BEFORE " + name + "try_lock. " + description,
                                 "   AFTER " + name + "try_lock. " + description,
                                 "VxProjectDataLock. try_lock() : NOT locked. " + description));
}

TEST_F(VxProjectDataLockImplementationTest, LocationWithoutFileOrLineLeavesTheDescriptionAtTheUuid)
{
    for (const auto& location : {VxSourceLocationInfo("", 5, "VX::A::f"), VxSourceLocationInfo("/src/A.cpp", 0, "VX::A::f")})
    {
        m_log.clear();
        onWorker([&] {
            VxProjectDataLockImplementation implementation(location);
            EXPECT_TRUE(implementation.try_lock_shared());
            implementation.unlock_shared();
        });
        const auto lines = traceLines(m_log);
        // The try gives three lines (BEFORE, AFTER, outcome) and the unlock gives two (BEFORE,
        // AFTER), so the outcome is at index 2. The regular expression has to match the full line,
        // which proves that nothing follows the uuid and its comma.
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_THAT(lines[2], testing::MatchesRegex("VxProjectDataLock\\. try_lock_shared\\(\\) : locked\\. "
                                                    "Uuid: [0-9a-f]{4}\\.\\.\\.[0-9a-f]{4}, "));
    }
}

// The try mark is not cleared by an unlock. The later blocking request is reported but still
// carried out, so it needs its own unlock, and the mark is still set at the end.
TEST_F(VxProjectDataLockImplementationTest, ASucceededTryMakesEveryLaterRequestOnTheInstanceAReport)
{
    onWorker([] {
        VxProjectDataLockImplementation implementation(panelSite);
        EXPECT_TRUE(implementation.try_lock_shared());
        EXPECT_TRUE(implementation.isTry());
        implementation.unlock_shared();
        implementation.lock();
        EXPECT_TRUE(implementation.isInstanceLocked());
        implementation.unlock();
        EXPECT_TRUE(implementation.isTry());
    });
    EXPECT_THAT(reports(), ElementsAre("!isTry()", "!isTry()"));
}

TEST_F(VxProjectDataLockImplementationTest, RequestsOnAnInstanceThatHoldsOrHoldsNothingTouchNoMutex)
{
    onWorker([] {
        VxProjectDataLockImplementation implementation(panelSite);
        // Both unlocks meet an instance without a hold. They are reported and leave the record
        // alone, so the read counter does not drop below zero.
        implementation.unlock();
        implementation.unlock_shared();
        implementation.lock_shared();
        // The instance already holds, so this request and the try after it are reported and
        // refused. The read counter stays at 1, and the single unlock_shared() below is enough to
        // bring it back to 0.
        implementation.lock_shared();
        EXPECT_FALSE(implementation.try_lock());
        EXPECT_EQ(VxReaderWriterData::instance().getReadCounter(), 1);
        implementation.unlock_shared();
    });
    EXPECT_THAT(reports(), ElementsAre("isInstanceLocked()", "isInstanceLocked()", "!isInstanceLocked()",
                                       "!isInstanceLocked()"));
}

// Message-thread rule: every request there is one try. A blocking write request is reported when a write hold
// exists; a blocking read request is always reported.
struct MessageThreadCase
{
    // Read or Write; the test treats a value other than Write as a read request.
    AccessType requested;
    // Kind of hold that another thread keeps during the request, or empty for none.
    std::optional<AccessType> held_elsewhere;
    std::vector<std::string> expected_reports;
    bool expect_held;
};

class VxProjectDataLockMessageThreadTest : public VxProjectDataLockImplementationTest,
                                           public testing::WithParamInterface<MessageThreadCase>
{
protected:
    // Creates JUCE's message manager on the thread that builds the fixture, which makes the test's
    // own thread the message thread. It lives as long as the fixture.
    std::optional<juce::ScopedJuceInitialiser_GUI> m_juce{std::in_place};
};

// The report carries the text of the asserted expression, so these strings have to match it
// character by character. This one contains a real condition and is reported only when a write
// hold is on record.
const std::string writeReport =
    "(\"Message thread must not be locked more than once\" && (reader_writer_data.getWriteCounter() == 0))";
// A negated string literal is false in every case, so a blocking read request is reported whether
// or not it gets its hold.
const std::string readReport = "!\"Calling lock() in main thread is not allowed. Use tryLock instead.\"";

TEST_P(VxProjectDataLockMessageThreadTest, BlockingRequestBecomesOneTry)
{
    const auto& param = GetParam();
    ASSERT_TRUE(juce::MessageManager::existsAndIsCurrentThread());
    std::optional<HoldingThread> holder;
    if (param.held_elsewhere)
        holder.emplace(*param.held_elsewhere);
    // Clears the holder's own trace lines; otherwise the first line examined below would be one of
    // them.
    m_log.clear();

    {
        VxProjectDataLockImplementation implementation(panelSite);
        if (param.requested == AccessType::Write)
            implementation.lock();
        else
            implementation.lock_shared();

        EXPECT_EQ(implementation.isInstanceLocked(), param.expect_held);
        // The try mark follows the outcome: a failed try leaves it unset.
        EXPECT_EQ(implementation.isTry(), param.expect_held);
        EXPECT_EQ(reports(), param.expected_reports);

        const auto lines = traceLines(m_log);
        const bool write = param.requested == AccessType::Write;
        EXPECT_EQ(lines.empty() ? std::string() : lines.front(), write ? "VxProjectDataLock. lock(). Message thread. Calling try_lock() ..."
                                       : "VxProjectDataLock. lock_shared(). Message thread. Calling try_lock_shared() ...");
        const std::string summary = write ? "VxProjectDataLock. try_lock() : " : "VxProjectDataLock. try_lock_shared() : ";
        EXPECT_TRUE(m_log.contains(summary + (param.expect_held ? "locked. " : "NOT locked. ")));
        // This additional line appears for read requests only, both when the hold was gained and
        // when it was not.
        EXPECT_EQ(m_log.contains("VxProjectDataLock. lock_shared() : Uuid: "), !write);

        if (implementation.isInstanceLocked())
        {
            EXPECT_EQ(VxProjectDataLock::getCurrentAccessType(), param.requested);
            // The release has to be of the same kind as the request, since shared and exclusive
            // holds are counted separately.
            write ? implementation.unlock() : implementation.unlock_shared();
        }
    }
    holder.reset();
}

// A write request beside a read hold fails without a report, because the asserted write counter is
// 0. Beside a write hold the counter is 1, so it fails with one. A read request shares with
// another read and fails only against the write hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, VxProjectDataLockMessageThreadTest,
    testing::Values(MessageThreadCase{AccessType::Write, AccessType::Write, {writeReport}, false},
                    MessageThreadCase{AccessType::Write, AccessType::Read, {}, false},
                    MessageThreadCase{AccessType::Write, std::nullopt, {}, true},
                    MessageThreadCase{AccessType::Read, std::nullopt, {readReport}, true},
                    MessageThreadCase{AccessType::Read, AccessType::Read, {readReport}, true},
                    MessageThreadCase{AccessType::Read, AccessType::Write, {readReport}, false}));

TEST_F(VxProjectDataLockImplementationTest, ExemptInstanceNeverBlocksAndStaysOffTheRecord)
{
    VxProjectDataLockControl control("class VX::Test::Renderer",
                                     VxSourceLocationInfo("/src/Renderer.cpp", 9, "VX::Test::Renderer::Renderer"));
    // An ordinary write hold on another thread would refuse the shared try and block the lock()
    // below, so both can succeed only through the exemption.
    HoldingThread writer(AccessType::Write);
    m_log.clear();

    onWorker([] {
        VxProjectDataLockImplementation exempt(VxSourceLocationInfo("/src/Renderer.cpp", 30, "VX::Test::Renderer::render"));
        EXPECT_TRUE(exempt.isExempt());
        EXPECT_TRUE(exempt.try_lock_shared());
        exempt.unlock_shared();

        VxProjectDataLockImplementation blocking(VxSourceLocationInfo("/src/Renderer.cpp", 31, "VX::Test::Renderer::render"));
        blocking.lock();
        EXPECT_TRUE(blocking.isInstanceLocked());
        // The 1 is the hold of the writer thread; the exempt write hold adds nothing to it.
        EXPECT_EQ(VxReaderWriterData::instance().getWriteCounter(), 1);
        blocking.unlock();
    });

    // The exempt unlocks have not disturbed the record either: the writer's hold is still shown.
    EXPECT_EQ(VxProjectDataLock::getCurrentAccessType(), AccessType::Write);
    // The capture was cleared after the writer got its hold, and the writer releases only at the
    // end of the test, so its BEFORE and AFTER pairs cannot be among these lines.
    for (const auto& line : traceLines(m_log))
    {
        EXPECT_EQ(line.find("BEFORE"), std::string::npos) << line;
        EXPECT_EQ(line.find("AFTER"), std::string::npos) << line;
    }
    EXPECT_TRUE(m_log.contains("VxProjectDataLock. try_lock_shared() : locked. "));
    EXPECT_THAT(reports(), IsEmpty());
}
