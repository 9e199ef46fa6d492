#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Test/AutomatedTest/VxAutomatedTestRunServices.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace VX::Test::AutomatedTest
{
struct VxTestExecutionParameters;

// Runs the automated tests that the RunTest message asks for, one run at a time on a thread of its own, and
// stops them on StopTest. The result goes back to the message thread as a message box, or for a run started
// from the command line as the request to shut down with the run's exit code.
class VxAutomatedTests : public VxMessageListener<VxAutomatedTests>
{
public:
    VxAutomatedTests();
    explicit VxAutomatedTests(VxAutomatedTestRunServices services);
    // Stops a run in progress and waits a bounded time for its thread to end.
    ~VxAutomatedTests();
    VxAutomatedTests(const VxAutomatedTests&) = delete;
    VxAutomatedTests& operator=(const VxAutomatedTests&) = delete;

    // Starts a run on a thread of its own; refused (false) while another run is in progress.
    bool runTest(std::shared_ptr<VxTestExecutionParameters> parameters);

    bool isRunning() const;
    // Asks a run in progress to stop, ends the waits of its test commands and waits up to the time-out for its
    // thread to end; true when none runs.
    bool stopAndWait(std::chrono::milliseconds timeout);

    // The one stop request of the process: read by the runner and the executor, set by StopTest, cleared by
    // every run's set-up.
    static bool isStopRequested();
    static void setStopRequested(bool requested);

    // How long quitting waits for a run to end.
    static constexpr std::chrono::milliseconds quitWaitTimeout{20000};

private:
    struct RunState;

    void handleMessageRunTest(const VxMessageRunTest& message);
    void handleMessageStopTest(const VxMessageStopTest& message);

    VxAutomatedTestRunServices m_services;
    std::shared_ptr<RunState> m_run_state;
};
} // namespace VX::Test::AutomatedTest
