/*
 * Loads the project-data lock with reader and writer threads, phase by phase, and fails the test
 * case if the tester counted a violation. One tester serves all phases of a test case, so its
 * count covers them together. runLockStressPhase starts the threads, waits in slices and stops
 * them, while a ticker thread shows the progress and shares only a reference-counted State with
 * the phase. A stop request skips the remaining phases, but the violation check still follows.
 */
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_InternalTests.h"

#include "Components/ProjectHandling/Lock/VxDataLockStressTester.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Test/AutomatedTest/TestPrePostSteps.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/AutomatedTest/VxAutomatedTests.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Test/AutomatedTest/VxTestStatus.h"
#include "Test/Utilities/VxTestVerify.h"
#include "Util/FinalAction.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace VX::Test::AutomatedTest
{
namespace
{
constexpr int lockPhaseWaitSliceMs = 100;
// The ticker ends by itself after its thirty ticks; this only bounds the wait for a ticker that hangs.
constexpr int lockTickerEndBudgetMs = 10000;

// Shows the progress of one phase on the status line: 0 %, then thirty times one tick further, then no progress
// at all. A detached thread; the phase waits for its end, so that no two tickers write the progress at once and
// none outlives its phase.
class LockPhaseProgressTicker
{
public:
    explicit LockPhaseProgressTicker(int durationMs) : m_state(std::make_shared<State>())
    {
        setTestProgressValue(0.0);
        // The thread holds its own reference, because the destructor's wait is bounded: a ticker
        // that outlasts it still finds its events alive.
        auto state = m_state;
        // With no thread started, nothing else would signal the end, and the destructor would wait
        // out its full ten seconds.
        if (!juce::Thread::launch([state, durationMs] { run(*state, durationMs); }))
            m_state->ended.signal();
    }

    ~LockPhaseProgressTicker() { m_state->ended.wait(lockTickerEndBudgetMs); }

    LockPhaseProgressTicker(const LockPhaseProgressTicker&) = delete;
    LockPhaseProgressTicker& operator=(const LockPhaseProgressTicker&) = delete;

    // Ends the ticks at once.
    void cancel() { m_state->cancelled.signal(); }

private:
    struct State
    {
        // Both events are manual-reset and stay signalled, so a signal given before the other side
        // starts waiting is still seen.
        juce::WaitableEvent cancelled{true};
        juce::WaitableEvent ended{true};
    };

    static void run(State& state, int durationMs)
    {
        // Declared first so that it acts last: the end is signalled after the progress is cleared,
        // and the -1 cannot overwrite the 0 % of the next phase's ticker.
        Ostrel::Lib::Util::FinalAction signalEnd([&state]() noexcept { state.ended.signal(); });
        ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
            VX_SOURCE_LOCATION(), [&state, durationMs] { tick(state, durationMs); }, ErrorHandling::defaultCatchFunction,
            ErrorHandling::defaultFinallyInvocationData);
        setTestProgressValue(-1.0);
    }

    static void tick(State& state, int durationMs)
    {
        const int ticks = VxAutomatedTestCases_InternalTests::lockProgressTicks;
        // 3000 ms over 30 ticks gives 100 ms each. Below 30 ms the division gives 0 and the ticks
        // follow each other without delay.
        const int tickMs = durationMs / ticks;
        for (int step = 0; step < ticks; ++step)
        {
            // This wait is also the delay between ticks: a timeout returns false and the tick goes
            // on, a cancel returns true at once.
            if (state.cancelled.wait(tickMs))
                return;
            // For 3000 ms, step 1 shows 100 * 100 / 3000 = 3.3 % and the last, step 29, shows 96.7
            // %. The condition avoids a division by zero.
            setTestProgressValue(durationMs > 0 ? static_cast<double>(step * tickMs) * 100.0 / durationMs : 0.0);
            reportTestStatus();
        }
    }

    std::shared_ptr<State> m_state;
};

bool isLockTestStopRequested(const std::shared_ptr<VxAutomatedTestHelper>& helper)
{
    // Without a helper the run-wide stop flag answers, so a phase can also run on an object that
    // has none.
    return helper != nullptr ? helper->isStopRequested() : VxAutomatedTests::isStopRequested();
}
} // namespace

VxAutomatedTestCases_InternalTests::VxAutomatedTestCases_InternalTests() : VxAutomatedTestCasesBase(TestCasesId::Internal)
{
}

VxAutomatedTestCases_InternalTests::~VxAutomatedTestCases_InternalTests() = default;

void VxAutomatedTestCases_InternalTests::runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters)
{
    VX_PRECONDITION(parameters != nullptr);
    if (parameters == nullptr)
        return;
    for (const auto& data : parameters->m_test_data_sets)
        testProjectDataLock(data);
    parameters.reset();
}

const std::vector<VxAutomatedTestCases_InternalTests::LockStressPhase>& VxAutomatedTestCases_InternalTests::getLockStressPhases()
{
    // The numbers are try readers, blocking readers, try writers and blocking writers. Where
    // readers take part they total 80, and writers 40, so within a group only the mix of try and
    // blocking changes; the combined phases run 120 threads.
    static const std::vector<LockStressPhase> phases{
        {"write access, no try", 0, 0, 0, 40},
        {"write access, try and no try", 0, 0, 20, 20},
        {"write access, try only", 0, 0, 40, 0},
        {"read access, no try", 0, 80, 0, 0},
        {"read access, try and no try", 40, 40, 0, 0},
        {"read access, try only", 80, 0, 0, 0},
        {"read and write access, no try", 0, 80, 0, 40},
        {"read and write access, try and no try", 40, 40, 20, 20},
        {"read and write access, try only", 80, 0, 40, 0},
    };
    return phases;
}

void VxAutomatedTestCases_InternalTests::testProjectDataLock(Util::VxTestingDataFiles /*data*/)
{
    TestPrePostSteps steps(*this, VxSourceLocationInfo(__FILE__, __LINE__,
                                                       "VX::Test::AutomatedTest::VxAutomatedTestCases_InternalTests::testProjectDataLock"));
    // Restarts the random sequence at the same point for each data set; the interleaving of the
    // threads still varies.
    std::srand(42);
    VxDataLockStressTester tester;
    for (const auto& phase : getLockStressPhases())
    {
        if (!runLockStressPhase(tester, phase, lockStressPhaseMs))
            break;
    }
    // A breach raised in a stress thread ends only that thread; the test case is where it fails.
    Util::VxTestVerify::verify(tester.getViolationCount() == 0);
}

bool VxAutomatedTestCases_InternalTests::runLockStressPhase(VxDataLockStressTester& tester, const LockStressPhase& phase,
                                                            int durationMs)
{
    setTestStatusSubText(phase.name);
    // The first flag is true for the threads that only try the lock and false for those that block
    // on it.
    tester.startReaderThreads(phase.tryReaders, true, false);
    tester.startReaderThreads(phase.blockingReaders, false, false);
    tester.startWriterThreads(phase.tryWriters, true, false);
    tester.startWriterThreads(phase.blockingWriters, false, false);
    bool stopped = false;
    {
        // Lives in this inner block, so its destructor waits for the ticker's end after the stress
        // threads have stopped and before the method returns.
        LockPhaseProgressTicker ticker(durationMs);
        // Waiting in slices lets a stop request be noticed within about 100 ms. The last slice is
        // cut to what is left: 250 ms becomes 100, 100 and 50.
        for (int waited = 0; waited < durationMs && !stopped; waited += lockPhaseWaitSliceMs)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(lockPhaseWaitSliceMs, durationMs - waited)));
            stopped = isLockTestStopRequested(m_helper);
        }
        // Without the cancel, the end of the block would wait for the ticks still to come.
        if (stopped)
            ticker.cancel();
        tester.stop();
    }
    return !stopped;
}
} // namespace VX::Test::AutomatedTest
