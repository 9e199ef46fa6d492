/*
 * Tests the project-data lock as its callers use it: constructor flags, scoped and explicit
 * release, tries, the owner record of each thread and the registry of exempt classes. Work runs on
 * fresh worker threads, because the message thread follows other rules and has a test of its own
 * at the end. A test usually performs its requests first and then compares the captured assertion
 * reports in order. Misuse is reported while the thread goes on, so the tests can also check which
 * hold remains afterwards.
 */
#include "LockTestSupport.h"

#include "Components/ProjectHandling/Lock/VxProjectDataLockControl.h"
#include "Util/ThreadId.h"
#include "Util/TypeName.h"

#include <juce_events/juce_events.h>

using namespace LockTestSupport;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace
{
const VxSourceLocationInfo jobSite("/src/Source/Processing/Job.cpp", 17, "VX::Processing::Job::run");

class VxProjectDataLockTest : public LockTest
{
};
} // namespace

TEST_F(VxProjectDataLockTest, ScopedReadAndWriteHoldsGiveTheirAccessAndLeaveNothingBehind)
{
    for (const auto& [flags, access] : {std::pair{LockFlags::AccessRead, AccessType::Read},
                                       std::pair{LockFlags::AccessWrite, AccessType::Write}})
    {
        // The init-captures copy the two values, because capturing structured bindings directly is
        // not allowed before C++20.
        onWorker([flags = flags, access = access] {
            {
                VxProjectDataLock lock(flags, jobSite);
                EXPECT_EQ(lock.getAccess().getAccessType(), access);
                EXPECT_EQ(VxProjectDataLock::getCurrentAccessType(), access);
            }
            EXPECT_EQ(VxProjectDataLock::getCurrentAccessType(), AccessType::Unknown);
            // The thread's owner record is clear again: it can lock once more.
            VxProjectDataLock again(LockFlags::DeferLock, jobSite);
            EXPECT_TRUE(again.tryLock(AccessType::Write));
        });
    }
    EXPECT_THAT(reports(), IsEmpty());
}

// The generation counts ended write holds. It keeps its value while a write hold is in force and
// steps by one on release, whether the hold came from a blocking request or from a try; a read
// hold leaves it alone.
TEST_F(VxProjectDataLockTest, TheWriteGenerationChangesWhenAWriteHoldEndsOnly)
{
    onWorker([] {
        const auto& data = VxReaderWriterData::instance();
        const auto start = data.getWriteGeneration();
        {
            VxProjectDataLock read(LockFlags::AccessRead, jobSite);
        }
        EXPECT_EQ(data.getWriteGeneration(), start) << "a read hold";
        {
            VxProjectDataLock write(LockFlags::AccessWrite, jobSite);
            // The data may still change under this hold, and the generation does not announce that
            // until the hold ends.
            EXPECT_EQ(data.getWriteGeneration(), start) << "during the write hold";
        }
        EXPECT_EQ(data.getWriteGeneration(), start + 1) << "after the write hold";
        {
            VxProjectDataLock write(LockFlags::DeferLock, jobSite);
            ASSERT_TRUE(write.tryLock(AccessType::Write));
        }
        EXPECT_EQ(data.getWriteGeneration(), start + 2) << "after a tried write hold";
    });
    EXPECT_THAT(reports(), IsEmpty());
}

TEST_F(VxProjectDataLockTest, OwnerRecordIsTracedWithTheKernelThreadId)
{
    const auto tid = onWorker([] {
        VxProjectDataLock lock(LockFlags::AccessWrite, jobSite);
        // The id is read while the hold stands. The lock's destructor then clears the owner record
        // before the worker's result is handed over, so both trace lines are in the capture when
        // it is read.
        return Ostrel::Lib::Util::currentThreadId();
    });
    const auto lines = traceLines(m_log);
    EXPECT_THAT(lines, Contains("Thread-id. Set thread id to " + std::to_string(tid)));
    EXPECT_THAT(lines, Contains("Thread-id. Clear Thread id. Was: " + std::to_string(tid)));
}

TEST_F(VxProjectDataLockTest, ASecondHoldOnOneThreadIsRefusedWithoutBlocking)
{
    onWorker([] {
        VxProjectDataLock first(LockFlags::AccessRead, jobSite);

        VxProjectDataLock second_try(LockFlags::DeferLock, jobSite);
        // A refused try is a normal outcome and leaves no report, even for a second read that the
        // mutex itself could share.
        EXPECT_FALSE(second_try.tryLock(AccessType::Read));
        EXPECT_FALSE(second_try.tryLock(AccessType::Write));

        // Taking the write hold would wait for this thread's own read hold forever.
        VxProjectDataLock upgrade(LockFlags::DeferLock, jobSite);
        // Returns without a hold and with a report. The read constructor below is treated the same
        // way, which gives the two equal reports at the end.
        upgrade.lock(AccessType::Write);
        VxProjectDataLock second_read(LockFlags::AccessRead, jobSite);
        // Only the first hold is on record; neither refused request was counted.
        EXPECT_EQ(VxReaderWriterData::instance().getReadCounter(), 1);
        EXPECT_EQ(VxReaderWriterData::instance().getWriteCounter(), 0);
    });
    EXPECT_THAT(reports(), ElementsAre("m_thread_id == std::thread::id {}", "m_thread_id == std::thread::id {}"));
}

TEST_F(VxProjectDataLockTest, ConstructorFlagsAreChecked)
{
    struct Case
    {
        LockFlags flags;
        std::vector<std::string> expected_reports;
        AccessType expected_hold;
    };
    // The reports carry the text of the asserted expression, so this has to match it exactly.
    const std::string both = "!(IsBitSet(lock_type, LockFlags::AccessRead) && IsBitSet(lock_type, LockFlags::AccessWrite))";
    // Conflicting read and write flags are reported and end in a read hold. An access flag
    // together with DeferLock takes no hold at all. Without an access flag and without DeferLock
    // the constructor still makes its request with an unknown access, which adds the last two
    // reports of those cases. ExplicitUnlock with DeferLock is valid, and nothing is reported at
    // the end when no hold was ever taken.
    const std::vector<Case> cases = {
        {LockFlags::AccessRead | LockFlags::AccessWrite, {both}, AccessType::Read},
        {LockFlags::AccessRead | LockFlags::DeferLock,
         {"constructor_locking_check", "destructor_unlocking_check"},
         AccessType::Unknown},
        {LockFlags::Unknown,
         {"m_constructor_flags != LockFlags::Unknown", "constructor_locking_check", "destructor_unlocking_check",
          "access_type != AccessType::Unknown", "isReadOrWrite(access_type)"},
         AccessType::Unknown},
        {LockFlags::ExplicitUnlock,
         {"constructor_locking_check", "access_type != AccessType::Unknown", "isReadOrWrite(access_type)"},
         AccessType::Unknown},
        {LockFlags::DeferLock | LockFlags::ExplicitUnlock | LockFlags::NoThreadCheck, {}, AccessType::Unknown},
        {LockFlags::AccessWrite, {}, AccessType::Write},
    };
    for (const auto& test_case : cases)
    {
        m_log.clear();
        // The access type is read before the lock is destroyed, while the reports are read after
        // the worker has finished, so they include those of the destructor.
        const auto held = onWorker([&] {
            VxProjectDataLock lock(test_case.flags, jobSite);
            return VxProjectDataLock::getCurrentAccessType();
        });
        EXPECT_EQ(held, test_case.expected_hold) << static_cast<int>(test_case.flags);
        // The order counts as well: for Unknown the checks of the flags come first and the two
        // reports of the request follow.
        EXPECT_EQ(reports(), test_case.expected_reports) << static_cast<int>(test_case.flags);
    }
}

TEST_F(VxProjectDataLockTest, ExplicitUnlockIsReportedWhenForgottenAndTheHoldStillEnds)
{
    onWorker([] {
        {
            VxProjectDataLock released(LockFlags::AccessWrite | LockFlags::ExplicitUnlock, jobSite);
            released.unlock();
            // A second unlock of the same object does nothing and is not reported, so the single
            // report below belongs to the forgotten one.
            released.unlock();
        }
        // Its destructor reports the missing unlock() and then releases the hold anyway.
        VxProjectDataLock forgotten(LockFlags::AccessWrite | LockFlags::ExplicitUnlock, jobSite);
    });
    EXPECT_THAT(reports(), ElementsAre("!\"Unlocked not called.\""));

    // The owner record was cleared too: the thread-pool style reuse of a thread works.
    EXPECT_TRUE(onWorker([] {
        VxProjectDataLock lock(LockFlags::DeferLock, jobSite);
        return lock.tryLock(AccessType::Write);
    }));
}

TEST_F(VxProjectDataLockTest, RequestsWithoutAHoldOrWithAnUnusableAccessAreReported)
{
    onWorker([] {
        VxProjectDataLock lock(LockFlags::DeferLock, jobSite);
        // Asked for without a hold, the access is reported, but the call still returns.
        lock.getAccess();
        EXPECT_FALSE(lock.tryLock(AccessType::Unknown));
        // A blocking request with an unknown access gives two reports where the try above gives
        // one. Both leave the object without a hold.
        lock.lock(AccessType::Unknown);
        EXPECT_EQ(VxProjectDataLock::getCurrentAccessType(), AccessType::Unknown);

        EXPECT_TRUE(lock.tryLock(AccessType::Read));
        // The object already holds. The try is refused with one report, and the blocking request
        // below gives two, because the thread's owner record is set as well. The read counter
        // stays at 1.
        EXPECT_FALSE(lock.tryLock(AccessType::Read));
        lock.lock(AccessType::Read);
        EXPECT_EQ(VxReaderWriterData::instance().getReadCounter(), 1);
    });
    // In order of the calls: one report for getAccess(), one for the unknown try, two for the
    // unknown lock, one for the repeated try and two for the repeated lock, seven in all.
    EXPECT_THAT(reports(),
                ElementsAre("m_lock_implementation.isInstanceLocked()", "isReadOrWrite(access_type)",
                            "access_type != AccessType::Unknown", "isReadOrWrite(access_type)",
                            "!m_lock_implementation.isInstanceLocked()", "!m_lock_implementation.isInstanceLocked()",
                            "m_thread_id == std::thread::id {}"));
}

TEST_F(VxProjectDataLockTest, TryBesideAReadHoldOfAnotherThreadFailsForWriteOnly)
{
    HoldingThread reader(AccessType::Read);
    onWorker([] {
        VxProjectDataLock lock(LockFlags::DeferLock, jobSite);
        // A failed try leaves the object usable: the same lock gets its read hold next.
        EXPECT_FALSE(lock.tryLock(AccessType::Write));
        EXPECT_TRUE(lock.tryLock(AccessType::Read));
    });
    EXPECT_THAT(reports(), IsEmpty());
}

// The groove processing takes the write hold on one thread and releases it on another.
TEST_F(VxProjectDataLockTest, HoldWithoutThreadCheckIsReleasedByAnotherThread)
{
    // NoThreadCheck permits the release on another thread. ExplicitUnlock fits this use, since the
    // hold ends through unlock() and not with a scope. The lock has to outlive both workers, which
    // use it by reference one after the other.
    VxProjectDataLock lock(LockFlags::DeferLock | LockFlags::ExplicitUnlock | LockFlags::NoThreadCheck, jobSite);
    onWorker([&] { lock.lock(AccessType::Write); });
    EXPECT_EQ(VxProjectDataLock::getCurrentAccessType(), AccessType::Write);
    onWorker([&] { lock.unlock(); });
    EXPECT_EQ(VxProjectDataLock::getCurrentAccessType(), AccessType::Unknown);

    // Such a hold is invisible to the thread's owner record: the same thread may take a tracked lock beside it.
    onWorker([&] {
        VxProjectDataLock reader(LockFlags::AccessRead | LockFlags::NoThreadCheck, jobSite);
        VxProjectDataLock tracked(LockFlags::DeferLock, jobSite);
        EXPECT_TRUE(tracked.tryLock(AccessType::Read));
    });
    EXPECT_THAT(reports(), IsEmpty());
    const auto lines = traceLines(m_log);
    // The two lines are the set and the clear of the tracked lock. The write hold above and the
    // untracked reader wrote none, because they never touch an owner record.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& line) { return line.rfind("Thread-id.", 0) == 0; }),
              2);
}

TEST_F(VxProjectDataLockTest, TrackedHoldReleasedByAnotherThreadIsReportedAndStillReleased)
{
    auto lock = std::make_unique<VxProjectDataLock>(LockFlags::DeferLock, jobSite);
    onWorker([&] { lock->lock(AccessType::Write); });
    // The first worker has set its own owner record, so this thread does not match. The mismatch
    // is reported, yet the hold is released and no writer stays behind.
    onWorker([&] { lock->unlock(); });
    EXPECT_THAT(reports(), ElementsAre("m_thread_id == std::this_thread::get_id()"));
    EXPECT_EQ(VxProjectDataLock::getCurrentAccessType(), AccessType::Unknown);
}

// The registry of exempt classes compares the caller's class with the registered class exactly.
TEST_F(VxProjectDataLockTest, OnlyMembersOfARegisteredClassAreExempt)
{
    const VxSourceLocationInfo getSideRef("/src/VxProjectData.cpp", 5, "VX::Data::VxProjectData::getSideRef");
    // With no class registered, a caller has to lock.
    EXPECT_TRUE(VxProjectDataLockControl::isToLock(getSideRef));

    struct Case
    {
        const char* function;
        bool to_lock;
    };
    // The class is the text before the last "::" of the function name. For
    // "VX::Audio::VxAudioController::Voice::render" that is the nested class Voice, which is not
    // registered, and a longer name with the same beginning does not match either. The "class "
    // prefix of the registered name plays no part in the comparison.
    const std::vector<Case> cases = {
        {"VX::Audio::VxAudioController::getNextAudioBlock", false},
        {"VX::Audio::VxAudioController::setPlayheadPosition", false},
        {"VX::Audio::renderBlock", true},
        {"VX::startAudio", true},
        {"VX::Audio::VxAudioControllerHelper::run", true},
        {"VX::Audio::VxAudioController::Voice::render", true},
        {"VX::Test::VxAudioController::run", true},
        {"VX::Data::VxProjectData::getSideRef", true},
    };
    {
        VxProjectDataLockControl control(
            "class VX::Audio::VxAudioController",
            VxSourceLocationInfo("/src/VxAudioController.cpp", 20, "VX::Audio::VxAudioController::VxAudioController"));
        for (const auto& test_case : cases)
        {
            EXPECT_EQ(VxProjectDataLockControl::isToLock(VxSourceLocationInfo("/src/X.cpp", 1, test_case.function)),
                      test_case.to_lock)
                << test_case.function;
        }
        EXPECT_THAT(reports(), IsEmpty());
        // A name without "::" has no class part. This is reported, and the caller has to lock like
        // any other that is not registered.
        EXPECT_TRUE(VxProjectDataLockControl::isToLock(VxSourceLocationInfo("/src/X.cpp", 1, "main")));
        EXPECT_THAT(reports(), ElementsAre("parts.size() > 1"));
    }
    // The registration ended with the scope of the control object, so a function that was exempt a
    // moment ago has to lock again.
    EXPECT_TRUE(VxProjectDataLockControl::isToLock(
        VxSourceLocationInfo("/src/X.cpp", 1, "VX::Audio::VxAudioController::getNextAudioBlock")));
}

TEST_F(VxProjectDataLockTest, ExemptHoldsAreInvisibleToTheBookkeepingAndTheirAccessIsNotChecked)
{
    VxProjectDataLockControl control(
        "class VX::Audio::VxAudioController",
        VxSourceLocationInfo("/src/VxAudioController.cpp", 20, "VX::Audio::VxAudioController::VxAudioController"));
    const VxSourceLocationInfo renderSite("/src/VxAudioController.cpp", 80, "VX::Audio::VxAudioController::render");
    // Without the exemption this hold would refuse the read try and block the write constructor
    // below.
    HoldingThread writer(AccessType::Write);

    onWorker([&] {
        VxProjectDataLock exempt(LockFlags::DeferLock, renderSite);
        EXPECT_TRUE(exempt.tryLock(AccessType::Read));
        // Shows the hold of the other thread; the exempt read leaves both the access type and the
        // read counter as they were.
        EXPECT_EQ(VxProjectDataLock::getCurrentAccessType(), AccessType::Write);
        EXPECT_EQ(VxReaderWriterData::instance().getReadCounter(), 0);
        exempt.getAccess().doTypeCheck();
        exempt.unlock();

        // Constructed and destroyed without waiting for the writer. The counter of 1 stands for
        // the writer thread alone.
        VxProjectDataLock blocking(LockFlags::AccessWrite, renderSite);
        EXPECT_EQ(VxReaderWriterData::instance().getWriteCounter(), 1);
    });
    // Ends the ordinary hold before the reports are read, so a report from its release would be
    // seen too.
    writer.release();
    EXPECT_THAT(reports(), IsEmpty());
}

// User-interface code on the message thread: a blocking request that meets a writer leaves the object unheld,
// which its access reports; the thread's owner record stays clear, so its next try works.
TEST_F(VxProjectDataLockTest, FailedRequestOnTheMessageThreadLeavesTheObjectUnheld)
{
    // Makes this thread the message thread for the rest of the test, so the lock requests below
    // run under its rules.
    juce::ScopedJuceInitialiser_GUI juce;
    ASSERT_TRUE(juce::MessageManager::existsAndIsCurrentThread());
    {
        HoldingThread writer(AccessType::Write);
        // The constructor does not wait for the writer: it makes one try, reports the write hold
        // it met and returns without a hold. A caller can therefore not take a constructed lock on
        // this thread as proof of a hold.
        VxProjectDataLock blocked(LockFlags::AccessWrite, jobSite);
        blocked.getAccess();
        EXPECT_THAT(reports(),
                    ElementsAre("(\"Message thread must not be locked more than once\" && "
                                "(reader_writer_data.getWriteCounter() == 0))",
                                "m_lock_implementation.isInstanceLocked()"));

        VxProjectDataLock update(LockFlags::DeferLock, jobSite);
        // Refused because of the writer. The inner scope then destroys the two locks first and the
        // writer last, which frees the project data for the try below.
        EXPECT_FALSE(update.tryLock(AccessType::Read));
    }
    VxProjectDataLock update(LockFlags::DeferLock, jobSite);
    // Would fail if the refused requests had left this thread's owner record set, since a thread
    // with a recorded hold is refused a second one.
    EXPECT_TRUE(update.tryLock(AccessType::Read));
    EXPECT_EQ(update.getAccess().getAccessType(), AccessType::Read);
    EXPECT_THAT(traceLines(m_log), Contains(HasSubstr("Thread-id. Set thread id to ")));
}
