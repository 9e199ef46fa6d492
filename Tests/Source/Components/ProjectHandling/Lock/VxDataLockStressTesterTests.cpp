#include "LockTestSupport.h"

#include "Components/ProjectHandling/Lock/VxDataLockStressTester.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLockControl.h"
#include "Support/WaitUntil.h"

#include <chrono>

using namespace LockTestSupport;
using testing::IsEmpty;
using VX::Test::DataConsistencyChecker;
using VX::Test::VxDataLockStressTester;

namespace
{
class VxDataLockStressTesterTest : public LockTest
{
protected:
    // Every hold would otherwise write its trace lines into the capture.
    void SetUp() override { VxLogFilter::addCategory(VxLogCategory::DataLock); }

    static void runFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }
};

DataConsistencyChecker::Values filledWith(std::int32_t value)
{
    DataConsistencyChecker::Values values;
    values.fill(value);
    return values;
}
} // namespace

TEST(DataConsistencyCheckerTest, CheckWordIsTheOnceFoldedComplementOfTheHalfWordSum)
{
    // Halves 0xFFFF + 0xFFFF + 0xFFFF + 0x0002 sum to 0x2FFFF; one fold gives 0x10001, whose carry is
    // dropped (0x0001), so the check word is 0xFFFE and not the 0xFFFD of a full fold.
    auto carry = filledWith(0);
    carry[0] = -1;
    carry[1] = 0xFFFF;
    carry[2] = 2;
    // The halves of one value count separately: 0x00010001 adds 2, not 0x10001.
    auto split = filledWith(0);
    split[5] = 0x00010001;

    const struct
    {
        DataConsistencyChecker::Values values;
        std::uint16_t expected;
    } cases[] = {
        {filledWith(1), 0xFFBF},
        {filledWith(0), 0xFFFF},
        {carry, 0xFFFE},
        {split, 0xFFFD},
    };
    for (const auto& [values, expected] : cases)
        EXPECT_EQ(DataConsistencyChecker::calculateChecksum(values), expected) << std::hex << expected;

    DataConsistencyChecker checker;
    EXPECT_TRUE(checker.read());
    const auto before = checker.calculateChecksum();
    checker.write();
    EXPECT_TRUE(checker.read());
    EXPECT_NE(checker.calculateChecksum(), before);
}

TEST_F(VxDataLockStressTesterTest, StopWithoutThreadsReturnsAtOnceAndAWriterAloneRewritesThePayload)
{
    VxDataLockStressTester tester;
    tester.stop();
    EXPECT_EQ(tester.getRunningThreadCount(), 0);

    const auto before = tester.getDataChecker().calculateChecksum();
    tester.startWriterThreads(1, false, false);
    // The writer may start late on a busy machine: the payload is read under the lock it writes under.
    EXPECT_TRUE(Quorvin::Test::pollUntil([&] {
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessRead, VX_SOURCE_LOCATION());
        return tester.getDataChecker().calculateChecksum() != before;
    }, std::chrono::seconds(10), std::chrono::milliseconds(1)));
    tester.stop();

    EXPECT_EQ(tester.getRunningThreadCount(), 0);
    EXPECT_TRUE(tester.getDataChecker().read());
    EXPECT_NE(tester.getDataChecker().calculateChecksum(), before);
    EXPECT_THAT(reports(), IsEmpty());
}

// The configurations share one tester and its payload, as the application's own self test does.
TEST_F(VxDataLockStressTesterTest, ManyReadersAndWritersNeverOverlapAWriter)
{
    VxDataLockStressTester tester;
    const struct
    {
        int readers;
        bool readers_try;
        int writers;
        bool writers_try;
        bool random_sleep;
        std::chrono::milliseconds duration;
    } configurations[] = {
        {80, false, 40, false, true, std::chrono::milliseconds(2000)},
        {80, true, 10, false, false, std::chrono::milliseconds(1000)},
        {20, false, 20, true, true, std::chrono::milliseconds(1000)},
    };
    for (const auto& configuration : configurations)
    {
        const auto before = tester.getDataChecker().calculateChecksum();
        tester.startReaderThreads(configuration.readers, configuration.readers_try, configuration.random_sleep);
        tester.startWriterThreads(configuration.writers, configuration.writers_try, configuration.random_sleep);
        runFor(configuration.duration);
        tester.stop();

        EXPECT_EQ(tester.getRunningThreadCount(), 0);
        EXPECT_TRUE(tester.getDataChecker().read());
        // Blocking writers get in although readers keep arriving; writer tries may all fail against
        // overlapping readers, which is no fault.
        if (!configuration.writers_try)
            EXPECT_NE(tester.getDataChecker().calculateChecksum(), before) << configuration.readers;
    }
    EXPECT_THAT(reports(), IsEmpty());
}

// Exempting the tester's own functions from locking makes its locks exclude nobody: the overlaps are
// real faults of the kind the tester exists to find.
TEST_F(VxDataLockStressTesterTest, EveryBreachIsCountedOnceAndEveryThreadCountsItselfOut)
{
    constexpr int writers = 4;
    constexpr int readers = 4;
    const struct
    {
        VX::Util::VxAssertionMode mode;
        // A mode that throws ends each thread at its first breach; one that reports goes on.
        bool ends_threads;
    } cases[] = {
        {VX::Util::VxAssertionMode::AssertionsEnabled, false},
        {VX::Util::VxAssertionMode::ThrowException, true},
    };
    VxProjectDataLockControl exempt(
        "class VX::Test::VxDataLockStressTester",
        VxSourceLocationInfo("/src/VxDataLockStressTester.cpp", 1, "VX::Test::VxDataLockStressTester::VxDataLockStressTester"));
    for (const auto& [mode, ends_threads] : cases)
    {
        m_log.clear();
        VX::Util::VxTemporaryAssertionModeChanger changed(mode);
        VxDataLockStressTester tester;
        tester.startWriterThreads(writers, false, false);
        tester.startReaderThreads(readers, true, false);
        ASSERT_TRUE(Quorvin::Test::waitUntil([&] { return tester.getViolationCount() >= 2; }))
            << static_cast<int>(mode);
        if (ends_threads)
            EXPECT_TRUE(Quorvin::Test::waitUntil([&] { return tester.getRunningThreadCount() < writers + readers; }));
        else
            EXPECT_EQ(tester.getRunningThreadCount(), writers + readers);
        tester.stop();

        EXPECT_EQ(tester.getRunningThreadCount(), 0);
        const auto violations = tester.getViolationCount();
        EXPECT_EQ(static_cast<int>(reports().size()), violations) << static_cast<int>(mode);
        if (ends_threads)
            EXPECT_LE(violations, writers + readers);
    }
}
