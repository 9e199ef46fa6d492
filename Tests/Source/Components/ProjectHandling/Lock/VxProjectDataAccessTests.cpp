/*
 * Checks how an access object compares its own kind with the project-data hold in force. A hold is
 * kept on another thread or taken through a lock, the check runs, and the captured assertion
 * reports are compared with the expected ones. A correct check leaves no report and a wrong one
 * leaves a single report, while the check itself goes on without throwing.
 */
#include "LockTestSupport.h"

#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"

#include <optional>

using namespace LockTestSupport;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
const VxSourceLocationInfo settingsSite("/src/Source/Settings/Dialog.cpp", 8, "VX::Settings::Dialog::apply");

class VxProjectDataAccessTest : public LockTest
{
};
} // namespace

// The check proves that some hold of the access object's kind exists anywhere in the process; reading under a
// write hold is allowed.
TEST_F(VxProjectDataAccessTest, TypeCheckComparesWithTheHoldsInForce)
{
    struct Case
    {
        // Empty when nobody holds the project data during the case.
        std::optional<AccessType> held;
        AccessType access;
        bool correct;
    };
    const std::vector<Case> cases = {
        {std::nullopt, AccessType::Unknown, true}, {std::nullopt, AccessType::Read, false},
        {std::nullopt, AccessType::Write, false},  {AccessType::Read, AccessType::Read, true},
        {AccessType::Read, AccessType::Write, false}, {AccessType::Read, AccessType::Unknown, false},
        {AccessType::Write, AccessType::Write, true}, {AccessType::Write, AccessType::Read, true},
        {AccessType::Write, AccessType::Unknown, false},
    };
    for (const auto& test_case : cases)
    {
        std::optional<HoldingThread> holder;
        if (test_case.held)
            holder.emplace(*test_case.held);
        // Drops what the holder logged while it took its hold, so only the checks below can add
        // reports.
        m_log.clear();

        const VxProjectDataAccess checked(test_case.access);
        EXPECT_EQ(checked.isLockTypeCorrect(), test_case.correct);
        checked.doTypeCheck();
        // With false as second argument the check stays silent: a wrong case gives one report, not
        // two.
        VxProjectDataAccess(test_case.access, false).doTypeCheck();

        const auto expected = test_case.correct ? std::vector<std::string>{} : std::vector<std::string>{"isLockTypeCorrect()"};
        EXPECT_EQ(reports(), expected) << "held " << (test_case.held ? static_cast<int>(*test_case.held) : 0)
                                       << ", access " << static_cast<int>(test_case.access);
    }
}

TEST_F(VxProjectDataAccessTest, AccessOfALockIsCorrectOnlyWhileTheLockHolds)
{
    // The returned access outlives its lock, whose destructor has run before the worker's result
    // arrives here.
    const auto access = onWorker([] {
        VxProjectDataLock lock(LockFlags::AccessWrite, settingsSite);
        const auto held_access = lock.getAccess();
        held_access.doTypeCheck();
        return held_access;
    });
    EXPECT_THAT(reports(), IsEmpty());
    EXPECT_EQ(access.getAccessType(), AccessType::Write);
    access.doTypeCheck();
    EXPECT_THAT(reports(), ElementsAre("isLockTypeCorrect()"));
}
