#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"
#include "Test/Utilities/VxTestingDataFiles.h"

#include <string>
#include <vector>

namespace VX::Test
{
class VxDataLockStressTester;
}

namespace VX::Test::AutomatedTest
{
// The group of the internal test cases: a stress test of the project-data reader/writer lock.
class VxAutomatedTestCases_InternalTests : public VxAutomatedTestCasesBase
{
public:
    // One configuration of stress threads; the readers start before the writers, the try-lock threads of
    // each kind before its blocking ones.
    struct LockStressPhase
    {
        std::string name;
        int tryReaders;
        int blockingReaders;
        int tryWriters;
        int blockingWriters;
    };

    static constexpr int lockStressPhaseMs = 3000;
    static constexpr int lockProgressTicks = 30;

    VxAutomatedTestCases_InternalTests();
    ~VxAutomatedTestCases_InternalTests() override;

    // testProjectDataLock for each data set of the run, in order.
    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;

    // Nine phases of reader and writer threads on the project-data lock, each for three seconds; no stress
    // thread may have found the lock breached. The data set is not used.
    void testProjectDataLock(Util::VxTestingDataFiles data);

    // The nine phases in the order they run.
    static const std::vector<LockStressPhase>& getLockStressPhases();

    // Starts the phase's threads, lets them run for the duration while a ticker shows the progress, and returns
    // once every thread has ended. A stop request of the run ends the phase early; the answer is then false.
    bool runLockStressPhase(VxDataLockStressTester& tester, const LockStressPhase& phase, int durationMs);
};
} // namespace VX::Test::AutomatedTest
