#pragma once

#include "Components/AudioController/VxAudioRenderingPause.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/StateMachine/VxEventGenerateGroove.h"
#include "Infrastructure/ThreadPool/VxThreadPoolApplicationMessages.h"
#include "SignalProcessing/Common/VxGrooveProcessingHandler.h"
#include "StateMachine/VxEvent.h"
#include "Utilities/VxUuid.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace VX::ThreadPool
{
class VxIThreadPool;
class VxJobControlObject;
} // namespace VX::ThreadPool

namespace VX::SignalProcessing
{
class VxIGrooveProcessingProject;
}

namespace VX::ProjectHandling
{
class VxIProjectState;

// Starts groove runs and clears the groove, analysis and preview data of every side, for the groove events
// of the processing state machine. A run ends later, on the message thread, with GrooveProcessingDidFinish
// after success or CancelGrooveProcessing otherwise, which clears whatever the run left. While a run is in
// progress, project-data change propagation is off for the whole process, preview thumbnails are held back
// and playback is paused.
class VxGrooveProcessing : public VxMessageListener<VxGrooveProcessing>
{
public:
    // Needs the thread pool and the project state registered.
    explicit VxGrooveProcessing(SignalProcessing::VxIGrooveProcessingProject& project);
    ~VxGrooveProcessing() override;

    VxGrooveProcessing(const VxGrooveProcessing&) = delete;
    VxGrooveProcessing& operator=(const VxGrooveProcessing&) = delete;

    void handleEventGenerateGroove(std::shared_ptr<VxEventGenerateGroove> event);
    void handleEventClearGroove(std::shared_ptr<Ostrel::Lib::StateMachine::VxEvent<16>> event);
    void handleEventCancelGrooveProcessing(std::shared_ptr<Ostrel::Lib::StateMachine::VxEvent<17>> event);

private:
    using Source = VxEventGenerateGroove::SourceOfGenerateGroove;
    using FinishState = SignalProcessing::VxGrooveProcessingHandler::FinishState;

    // Ends when the clear job has run, or when the pool has dropped it without running it.
    struct ClearJobWait
    {
        void end();
        bool waitFor(std::chrono::milliseconds interval);

        Util::VxUuid m_job_id = Util::VxUuid::createRandom();
        std::mutex m_mutex;
        std::condition_variable m_ended_signal;
        bool m_ended = false;
    };

    void generateGroove(Source source);
    void grooveProcessingFinished(FinishState state, Source source, bool sidesWithTracks);
    void endRun();
    void clearGroove(StateMachineClient::EventId followUp);
    void clearGrooveJob(ThreadPool::VxJobControlObject& control);
    void waitForClearJob(ClearJobWait& wait);
    void onThreadPoolJobFinished(const VxMessageThreadPoolJobFinished& message);
    bool hasSideWithTracks();

    ThreadPool::VxIThreadPool* m_thread_pool = nullptr;
    VxIProjectState* m_project_state = nullptr;
    SignalProcessing::VxIGrooveProcessingProject& m_project;
    SignalProcessing::VxGrooveProcessingHandler m_handler;
    Audio::VxAudioRenderingPause m_run_pause;
    std::mutex m_clear_wait_mutex;
    std::shared_ptr<ClearJobWait> m_clear_wait;
};
} // namespace VX::ProjectHandling
