/*
 * Tests locks built from a lock site, compared with locks built from a plain source location,
 * inside a class that registers itself as exempt. A writer on another thread keeps the project
 * data, so a read try succeeds only when the exemption applies. The first test follows the
 * registration as it comes and goes; the second counts the allocations per lock.
 */
#include "AllocationCounting.h"
#include "LockTestSupport.h"

#include "Components/ProjectHandling/Lock/VxProjectDataLockControl.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLockSite.h"
#include "Util/TypeName.h"

#include <tuple>

using namespace LockTestSupport;
using testing::IsEmpty;

namespace VX::Test
{
// Registers itself as exempt and locks once per rendered block, as the audio controller does.
class LockingRenderer
{
public:
    LockingRenderer()
        : m_control(Ostrel::Lib::Util::typeNameOf<LockingRenderer>(), VX_SOURCE_LOCATION())
    {
    }

    // Static, so that the same site can be run with and without a registered object.
    static bool renderBlock()
    {
        VxProjectDataLock lock(LockFlags::DeferLock, VX_PROJECT_DATA_LOCK_SITE());
        if (!lock.tryLock(AccessType::Read))
            return false;
        lock.getAccess().doTypeCheck();
        return true;
    }

    static bool renderBlockFromPlainLocation()
    {
        VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
        return lock.tryLock(AccessType::Read);
    }

private:
    VX::ProjectHandling::VxProjectDataLockControl m_control;
};
} // namespace VX::Test

namespace
{
class VxProjectDataLockSiteTest : public LockTest
{
};
} // namespace

TEST_F(VxProjectDataLockSiteTest, DecisionOfASiteFollowsTheRegistry)
{
    HoldingThread writer(AccessType::Write);
    const auto render = [] { return onWorker([] { return VX::Test::LockingRenderer::renderBlock(); }); };

    // The same site runs before, during and after the registration. A decision kept from the first
    // call would fail the second expectation, and one kept from the middle would fail the last.
    EXPECT_FALSE(render());
    {
        VX::Test::LockingRenderer renderer;
        EXPECT_TRUE(render());
        EXPECT_TRUE(render());
    }
    EXPECT_FALSE(render());
    EXPECT_THAT(reports(), IsEmpty());
}

TEST_F(VxProjectDataLockSiteTest, ExemptLockPerBlockAllocatesNothing)
{
    // Keeps the trace lines out of the capture, so that recording them does not count as work of
    // the lock.
    VxLogFilter::addCategory(VxLogCategory::DataLock);
    VX::Test::LockingRenderer renderer;
    HoldingThread writer(AccessType::Write);

    const auto [site_allocations, plain_allocations, all_rendered] = onWorker([] {
        // One uncounted pass through both functions, so that work done only on the first call
        // stays out of the measurement.
        bool rendered = VX::Test::LockingRenderer::renderBlock() && VX::Test::LockingRenderer::renderBlockFromPlainLocation();
        long site_count = 0;
        {
            Quorvin::Test::CountedAllocations allocations;
            // The call stands left of the && so that it runs in all 100 rounds, even after a
            // failure.
            for (int block = 0; block < 100; ++block)
                rendered = VX::Test::LockingRenderer::renderBlock() && rendered;
            site_count = allocations.count();
        }
        Quorvin::Test::CountedAllocations allocations;
        rendered = VX::Test::LockingRenderer::renderBlockFromPlainLocation() && rendered;
        return std::make_tuple(site_count, allocations.count(), rendered);
    });

    EXPECT_TRUE(all_rendered);
    EXPECT_EQ(site_allocations, 0);
    // The measurement sees allocations: a lock built from a plain location copies it and searches the registry.
    EXPECT_GT(plain_allocations, 0);
    EXPECT_THAT(reports(), IsEmpty());
}
