#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "Infrastructure/ThreadPool/VxThreadPoolApplicationMessages.h"
#include "Infrastructure/ThreadPool/VxThreadPoolMessages.h"
#include "Infrastructure/ThreadPool/VxThreadPoolPosting.h"
#include "Infrastructure/ThreadPool/VxThreadPoolThread.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "SignalProcessing/Common/VxGrooveProcessingHandler.h"
#include "Support/PumpMessages.h"
#include "Source/SignalProcessing/Common/GrooveProcessingFixture.h"
#include "Support/WaitUntil.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using VX::Data::VxAnalysisParameter;
using VX::SignalProcessing::VxGrooveProcessingHandler;
using GrooveStateFlag = Quorvin::Test::FakeGrooveProject::Flag;

namespace
{
// Stands in for the progress window: keeps the cancel action groove processing hands over.
class RecordingProgressWindow : public VxMessageListener<RecordingProgressWindow>
{
public:
    RecordingProgressWindow()
    {
        VxMessageHandler::registerMessageCallback(this, &RecordingProgressWindow::onCancelFunctor);
    }

    void onCancelFunctor(const VxMessageProgressBarSetCancelFunctor& message)
    {
        cancel = message.getPayload().getCancelFunction();
        offered.push_back(message.getPayload().isCancelOffered());
    }

    std::function<void()> cancel;
    std::vector<bool> offered;
};

// Hands the thread-pool messages on to the pool and counts the group cancels it has handled.
class CancelCountingPool : public VX::ThreadPool::VxIThreadPoolMessageHandler
{
public:
    explicit CancelCountingPool(VX::ThreadPool::VxIThreadPool& pool)
        : m_pool(pool)
        , m_handler(*dynamic_cast<VX::ThreadPool::VxIThreadPoolMessageHandler*>(&pool))
    {
    }

    void handleMessage(std::shared_ptr<VX::ThreadPool::VxTPMessageAddJobNoParam> message) override
    {
        m_handler.handleMessage(std::move(message));
    }
    void handleMessage(std::shared_ptr<VX::ThreadPool::VxTPMessageAddJobWithParam> message) override
    {
        m_handler.handleMessage(std::move(message));
    }
    void handleMessage(std::shared_ptr<VX::ThreadPool::VxTPMessageStartJob> message) override
    {
        m_handler.handleMessage(std::move(message));
    }
    void handleMessage(std::shared_ptr<VX::ThreadPool::VxTPMessageJobFinished> message) override
    {
        m_handler.handleMessage(std::move(message));
    }
    void handleMessage(std::shared_ptr<VX::ThreadPool::VxTPMessageCancelAllJobsInGroup> message) override
    {
        m_handler.handleMessage(std::move(message));
        ++m_cancels;
    }
    void handleMessage(std::shared_ptr<VX::ThreadPool::VxTPMessageCancelAllJobs> message) override
    {
        m_handler.handleMessage(std::move(message));
    }

    // The groove-processing group has been cancelled and is gone.
    bool cancelledGroupIsGone() { return m_cancels > 0 && !m_pool.hasJobGroup(VX::ThreadPool::GrooveProcessing); }

private:
    VX::ThreadPool::VxIThreadPool& m_pool;
    VX::ThreadPool::VxIThreadPoolMessageHandler& m_handler;
    std::atomic<int> m_cancels{0};
};

// The thread-pool thread as a cancel from elsewhere meets a pass that is still adding its jobs: right after the
// given number of add-job messages a cancel of the groove-processing group is queued. With `waitForGroupEnd`
// the adding thread goes on only once the pool has ended that group, so the rest of the pass lands in a group
// of its own; without it the pool may instead refuse the rest for the cancelled group.
class CancelWhileAddingThread : public VX::ThreadPool::VxThreadPoolThread
{
public:
    CancelWhileAddingThread(CancelCountingPool& pool, int addsBeforeCancel, bool waitForGroupEnd)
        : VxThreadPoolThread(&pool)
        , m_pool(pool)
        , m_adds_before_cancel(addsBeforeCancel)
        , m_wait_for_group_end(waitForGroupEnd)
    {
    }

    void queueMessage(std::shared_ptr<VX::ThreadPool::VxMessageBase> message) override
    {
        const bool add = std::dynamic_pointer_cast<VX::ThreadPool::VxTPMessageAddJobWithParam>(message) != nullptr;
        VxThreadPoolThread::queueMessage(std::move(message));
        if (!add || ++m_adds != m_adds_before_cancel)
            return;
        VX::ThreadPool::stopAllThreadPoolJobsOfGroup(VX::ThreadPool::GrooveProcessing, VX_SOURCE_LOCATION());
        if (m_wait_for_group_end)
        {
            EXPECT_TRUE(Quorvin::Test::waitUntil([this] { return m_pool.cancelledGroupIsGone(); }));
        }
    }

private:
    CancelCountingPool& m_pool;
    const int m_adds_before_cancel;
    const bool m_wait_for_group_end;
    std::atomic<int> m_adds{0};
};

// The thread-pool thread as a failure meets a pass that is still adding its jobs: queueing the given add-job
// message throws, as an error raised while a job is handed over does; the ones before it are queued.
class FailingAddThread : public VX::ThreadPool::VxThreadPoolThread
{
public:
    FailingAddThread(VX::ThreadPool::VxIThreadPool& pool, int failingAdd)
        : VxThreadPoolThread(dynamic_cast<VX::ThreadPool::VxIThreadPoolMessageHandler*>(&pool))
        , m_failing_add(failingAdd)
    {
    }

    void queueMessage(std::shared_ptr<VX::ThreadPool::VxMessageBase> message) override
    {
        const bool add = std::dynamic_pointer_cast<VX::ThreadPool::VxTPMessageAddJobWithParam>(message) != nullptr;
        if (add && ++m_adds == m_failing_add)
            throw std::runtime_error("handing the job over failed");
        VxThreadPoolThread::queueMessage(std::move(message));
    }

private:
    const int m_failing_add;
    std::atomic<int> m_adds{0};
};

// Puts a thread-pool thread in the place of the registered one while it exists.
class ScopedThreadPoolThread
{
public:
    explicit ScopedThreadPoolThread(VX::ThreadPool::VxIThreadPoolMessageThread& replacement)
        : m_original(InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPoolMessageThread>())
    {
        InterfaceManager::removeInterface<VX::ThreadPool::VxIThreadPoolMessageThread>();
        InterfaceManager::setInterface<VX::ThreadPool::VxIThreadPoolMessageThread>(&replacement);
    }

    ~ScopedThreadPoolThread()
    {
        InterfaceManager::removeInterface<VX::ThreadPool::VxIThreadPoolMessageThread>();
        InterfaceManager::setInterface<VX::ThreadPool::VxIThreadPoolMessageThread>(m_original);
    }

    ScopedThreadPoolThread(const ScopedThreadPoolThread&) = delete;
    ScopedThreadPoolThread& operator=(const ScopedThreadPoolThread&) = delete;

private:
    VX::ThreadPool::VxIThreadPoolMessageThread* m_original;
};

// A stereo sine of the given amplitude from `from` to `to` seconds, silence elsewhere.
juce::AudioBuffer<float> grooveTestAudio(int samples, double frequency, float amplitude, double from, double to)
{
    juce::AudioBuffer<float> audio(2, samples);
    audio.clear();
    for (int index = static_cast<int>(from * 48000); index < std::min(samples, static_cast<int>(to * 48000)); ++index)
    {
        const auto value = amplitude * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * frequency * index / 48000.0));
        audio.setSample(0, index, value);
        audio.setSample(1, index, -0.5f * value);
    }
    return audio;
}

class VxGrooveProcessingHandlerTest : public Quorvin::Test::GrooveProcessingFixture
{
protected:
    static constexpr int TrackSamples = 96000; // 2 s

    void SetUp() override
    {
        GrooveProcessingFixture::SetUp();
        m_pool.create();
        m_progress.emplace();
        m_handler.emplace(m_project);
    }

    void TearDown() override
    {
        m_handler.reset();
        m_progress.reset();
        m_pool.destroy();
        GrooveProcessingFixture::TearDown();
    }

    // Sides A (no tracks), B (a deliberately over-loud passage from 0.5 s to 1 s) and C (quiet).
    void makeThreeSides()
    {
        auto& data = *m_project.data;
        data.addSide();
        data.addSide();
        addTrack(data.getSideRef(1), "loud", grooveTestAudio(TrackSamples, 6000.0, 1.0f, 0.5, 1.0));
        addTrack(data.getSideRef(2), "quiet", grooveTestAudio(TrackSamples, 1000.0, 0.03f, 0.0, 2.0));
    }

    void addTrack(VX::Data::VxSide& side, const juce::String& name, juce::AudioBuffer<float> audio)
    {
        auto& added = side.addTrack(track(name, audio.getNumSamples()));
        added.getMasterAudio() = std::move(audio);
    }

    // Starts the pass on a thread of its own, as the state machine does, and runs the message loop until
    // the pass has called its completion function.
    VxGrooveProcessingHandler::FinishState runPass()
    {
        std::vector<VxGrooveProcessingHandler::FinishState> states;
        std::thread starter([&] {
            m_handler->startGrooveProcessing([&](VxGrooveProcessingHandler::FinishState state) { states.push_back(state); });
        });
        starter.join();
        EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return !states.empty(); }, std::chrono::seconds(60)));
        EXPECT_EQ(VX::ProjectHandling::VxProjectDataLock::getCurrentAccessType(), VX::ProjectHandling::AccessType::Unknown)
            << "the pass has released the project data";
        return states.empty() ? VxGrooveProcessingHandler::Unknown : states.front();
    }

    // Runs the message loop until every message posted so far has been delivered.
    void deliverPostedMessages()
    {
        bool delivered = false;
        juce::MessageManager::callAsync([&] { delivered = true; });
        ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return delivered; }));
    }

    int countLines(const std::string& text)
    {
        const auto messages = m_log.messages();
        return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const std::string& message) {
            return message.find(text) != std::string::npos;
        }));
    }

    VX::Data::VxSide& side(int index) { return m_project.data->getSideRef(index); }

    VX::ThreadPool::VxComponent_ThreadPool m_pool;
    std::optional<RecordingProgressWindow> m_progress;
    std::optional<VxGrooveProcessingHandler> m_handler;
};
} // namespace

TEST_F(VxGrooveProcessingHandlerTest, ASideIsLaidOutAnalysedAndPreviewedWithIssuesOnlyForTheLoudPassage)
{
    makeThreeSides();
    EXPECT_EQ(runPass(), VxGrooveProcessingHandler::SuccessfulFinished);

    EXPECT_EQ(side(0).getGrooveBuffer().getNumSamples(), 0) << "a side without tracks gets no jobs";
    EXPECT_TRUE(side(0).getGrooveStatistics().isEmpty());
    for (int index : {1, 2})
    {
        SCOPED_TRACE(index);
        const auto& groove = side(index).getGrooveBuffer();
        EXPECT_EQ(groove.getAudioSampleCount(), TrackSamples);
        EXPECT_GT(groove.getLeadOutSampleCount(), 0);
        EXPECT_EQ(side(index).getGrooveStatistics().size(), groove.getNumSamples() / 48);
        EXPECT_EQ(side(index).getPreviewAudio().getNumSamples(), TrackSamples);
        EXPECT_GT(side(index).getMetadata().m_used_capacity.get(), 0.0);
    }

    // The loud passage (samples 24,000 to 48,000 of the side) is too fast for the stylus; the quiet side is clean.
    const auto loudIssues = side(1).getIssueContainer().getIssueMap().at(VxAnalysisParameter::Velocity);
    ASSERT_EQ(loudIssues.size(), 1u);
    EXPECT_NEAR(loudIssues[0].m_start_sample.get(), 24000, 96);
    EXPECT_NEAR(loudIssues[0].m_stop_sample.get(), 48000, 96);
    EXPECT_GT(loudIssues[0].m_issue_weight.get(), 1.0);
    EXPECT_EQ(side(2).getIssueContainer().getIssueCount(), 0u);

    // The preview of the quiet side is a clean sine again: de-emphasis undoes the cutting pre-emphasis.
    const auto& quietPreview = side(2).getPreviewAudio();
    EXPECT_GT(quietPreview.getMagnitude(0, 48000, 24000), 0.005f);
    EXPECT_LT(quietPreview.getMagnitude(0, 48000, 24000), 0.2f);
    EXPECT_TRUE(m_log.contains("Preview Processed for Side B"));
    EXPECT_TRUE(m_log.contains("Preview Processed for Side C"));

    EXPECT_EQ(countLines("Groove processing started"), 1);
    EXPECT_EQ(countLines("Groove processing finished"), 1);
    EXPECT_TRUE(m_log.contains("Processing time:"));
    EXPECT_EQ(countLines("skipped."), 0);
    EXPECT_FALSE(m_log.contains("Error occurred."));
    EXPECT_FALSE(m_log.contains("Precondition"));
    EXPECT_FALSE(m_log.contains("Job reported higher value than configured max values"));
    for (const auto& message : m_log.messages())
        if (message.find("ssert") != std::string::npos || message.find("no registered") != std::string::npos)
            ADD_FAILURE() << message;
    ASSERT_EQ(m_progress->offered, (std::vector<bool>{true, false})) << "cancel offered for the pass only";
    EXPECT_FALSE(static_cast<bool>(m_progress->cancel));
}

TEST_F(VxGrooveProcessingHandlerTest, CancellingDuringTheLayoutLeavesNoGrooveAndStartsNoFurtherStage)
{
    makeThreeSides();
    // Each layout job cancels the pass as soon as it reaches the project data, then waits until the thread
    // pool has asked it to stop.
    m_project.onDataAccess = [this] {
        auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob();
        if (job == nullptr)
            return;
        m_handler->grooveProcessingCancelledCallback();
        ASSERT_TRUE(Quorvin::Test::waitUntil([job] { return job->shouldExit(); }));
    };
    EXPECT_EQ(runPass(), VxGrooveProcessingHandler::Cancelled);

    for (int index : {1, 2})
    {
        EXPECT_EQ(side(index).getGrooveBuffer().getNumSamples(), 0);
        EXPECT_TRUE(side(index).getGrooveStatistics().isEmpty());
        EXPECT_EQ(side(index).getPreviewAudio().getNumSamples(), 0);
        EXPECT_EQ(side(index).getMetadata().m_used_capacity.get(), 0.0);
    }
    EXPECT_EQ(countLines("Groove processing cancelled"), 1);
    EXPECT_FALSE(m_log.contains("Preview Processed"));
}

TEST_F(VxGrooveProcessingHandlerTest, ACancelBeforeTheJobsExistCancelsThePassOnceTheyAreAdded)
{
    makeThreeSides();
    // Another user of the project data keeps the start waiting for its lock, after it has offered the cancel.
    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder([&locked, released = release.get_future()] {
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessRead, VX_SOURCE_LOCATION());
        locked.set_value();
        released.wait();
    });
    locked.get_future().wait();

    std::vector<VxGrooveProcessingHandler::FinishState> states;
    std::thread starter([&] {
        m_handler->startGrooveProcessing([&](VxGrooveProcessingHandler::FinishState state) { states.push_back(state); });
    });
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return static_cast<bool>(m_progress->cancel); }));
    m_progress->cancel();
    release.set_value();
    holder.join();
    starter.join();
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return !states.empty(); }, std::chrono::seconds(60)));

    EXPECT_EQ(states, (std::vector<VxGrooveProcessingHandler::FinishState>{VxGrooveProcessingHandler::Cancelled}));
    EXPECT_EQ(countLines("Groove processing cancelled"), 1);
    for (int index : {1, 2})
    {
        EXPECT_EQ(side(index).getGrooveBuffer().getNumSamples(), 0);
        EXPECT_EQ(side(index).getPreviewAudio().getNumSamples(), 0);
    }

    // The cancel belonged to that pass: the next one runs to its end.
    EXPECT_EQ(runPass(), VxGrooveProcessingHandler::SuccessfulFinished);
}

// A cancel that reaches the thread pool while the start still adds the jobs ends a group that holds only the
// first side's jobs. The pass keeps the project data write-locked until every one of its jobs has ended, stops
// the jobs added after the cancel, and ends once, cancelled. The pool holds started jobs back until the pass
// has ended, so that a job outliving the pass would show.
TEST_F(VxGrooveProcessingHandlerTest, ACancelWhileTheStartAddsJobsEndsThePassOnlyOnceAllItsJobsHaveEnded)
{
    using VX::ProjectHandling::AccessType;
    makeThreeSides();
    auto* pool = InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>();
    ASSERT_NE(pool, nullptr);
    std::mutex accessesMutex;
    std::vector<AccessType> accesses;
    m_project.onDataAccess = [&] {
        if (juce::ThreadPoolJob::getCurrentThreadPoolJob() == nullptr)
            return;
        const std::lock_guard<std::mutex> lock(accessesMutex);
        accesses.push_back(VX::ProjectHandling::VxProjectDataLock::getCurrentAccessType());
    };

    for (const bool restInAGroupOfItsOwn : {true, false})
    {
        SCOPED_TRACE(restInAGroupOfItsOwn ? "the rest in a group of its own" : "the rest refused or in a group of its own");
        m_log.clear();
        {
            CancelCountingPool counting(*pool);
            CancelWhileAddingThread thread(counting, 3, restInAGroupOfItsOwn);
            thread.start();
            const ScopedThreadPoolThread replaced(thread);
            pool->addJobGroupsToInhibitStartList({VX::ThreadPool::GrooveProcessing}, false);
            EXPECT_EQ(runPass(), VxGrooveProcessingHandler::Cancelled);
            pool->removeJobGroupsFromInhibitStartList({VX::ThreadPool::GrooveProcessing});
            EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil(
                [pool] { return !pool->hasJobGroup(VX::ThreadPool::GrooveProcessing); }));
            deliverPostedMessages();
        }

        EXPECT_EQ(countLines("Groove processing cancelled"), 1);
        EXPECT_FALSE(m_log.contains("Groove processing already finished"));
        EXPECT_FALSE(m_log.contains("isLockTypeCorrect()"));
        {
            const std::lock_guard<std::mutex> lock(accessesMutex);
            for (const auto access : accesses)
                EXPECT_EQ(access, AccessType::Write) << "a job read the project data without the pass's hold";
        }
        EXPECT_EQ(side(2).getGrooveBuffer().getNumSamples(), 0) << "the second side's jobs ran after the cancel";
    }
}

TEST_F(VxGrooveProcessingHandlerTest, AStartThatFailsWhileAddingItsJobsEndsThePassWithAnErrorAndReleasesTheData)
{
    makeThreeSides();
    auto* pool = InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>();
    ASSERT_NE(pool, nullptr);
    // The first add fails with nothing queued; the fourth after the whole first side is queued.
    for (const int failingAdd : {1, 4})
    {
        SCOPED_TRACE("failing add " + std::to_string(failingAdd));
        m_log.clear();
        FailingAddThread thread(*pool, failingAdd);
        thread.start();
        const ScopedThreadPoolThread replaced(thread);
        std::vector<VxGrooveProcessingHandler::FinishState> states;
        bool threw = false;
        std::thread starter([&] {
            try
            {
                m_handler->startGrooveProcessing(
                    [&](VxGrooveProcessingHandler::FinishState state) { states.push_back(state); });
            }
            catch (const std::runtime_error&)
            {
                threw = true;
            }
        });
        starter.join();
        EXPECT_TRUE(threw) << "the failure reaches the caller";
        ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return !states.empty(); }, std::chrono::seconds(60)))
            << "the pass never ended";
        EXPECT_EQ(states, std::vector<VxGrooveProcessingHandler::FinishState>{VxGrooveProcessingHandler::ErrorOccurred});
        EXPECT_EQ(VX::ProjectHandling::VxProjectDataLock::getCurrentAccessType(), VX::ProjectHandling::AccessType::Unknown)
            << "the pass has released the project data";
        EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil(
            [pool] { return !pool->hasJobGroup(VX::ThreadPool::GrooveProcessing); }));
        deliverPostedMessages();
        EXPECT_EQ(side(1).getGrooveBuffer().getNumSamples(), 0) << "a job of the failed start ran";
    }
}

TEST_F(VxGrooveProcessingHandlerTest, AFailingStageEndsThePassWithAnErrorEvenThoughTheGroupWasCancelled)
{
    makeThreeSides();
    // The program area ends 0.01 mm inside the lead-in: neither side fits.
    auto& record = settings().m_layout.m_record;
    record.m_audio_end_diameter.valueAccessor() =
        record.m_lead_in_end_diameter.get() - VX::Util::Units::millimeter_t(0.01);
    EXPECT_EQ(runPass(), VxGrooveProcessingHandler::ErrorOccurred);
    EXPECT_EQ(countLines("Groove processing stopped due to error"), 1);
    EXPECT_TRUE(m_log.contains("ErrorCode::Processing::LayoutOverrun"));
    EXPECT_TRUE(side(1).getGrooveStatistics().isEmpty()) << "no analysis after a failed layout";
}

TEST_F(VxGrooveProcessingHandlerTest, AnUnsupportedLatheAndPitchComputerPairIsAnErrorNotASuccess)
{
    makeThreeSides();
    settings().m_layout.m_lathe.m_pitch_computer.valueAccessor() = VX::Data::VxPitchComputer::Pitch18;
    EXPECT_EQ(runPass(), VxGrooveProcessingHandler::ErrorOccurred);
    EXPECT_TRUE(m_log.contains("Unsupported Combination of Lathe Model and Pitch Computer"));
    EXPECT_EQ(side(1).getGrooveBuffer().getNumSamples(), 0);
    EXPECT_TRUE(side(1).getGrooveStatistics().isEmpty());
}

TEST_F(VxGrooveProcessingHandlerTest, UpToDateStagesAreSkipped)
{
    makeThreeSides();
    ASSERT_EQ(runPass(), VxGrooveProcessingHandler::SuccessfulFinished);
    const auto grooveSamples = side(1).getGrooveBuffer().getNumSamples();

    // Groove and preview up to date, the analysis not: only the analysis runs again.
    side(1).getGrooveStatistics().clear();
    m_project.setFlags({GrooveStateFlag::HasGrooveData, GrooveStateFlag::HasAnalysisData,
                        GrooveStateFlag::HasPreviewData, GrooveStateFlag::AnalysisNeedsUpdate});
    EXPECT_EQ(runPass(), VxGrooveProcessingHandler::SuccessfulFinished);
    EXPECT_EQ(countLines("+++Layout processing skipped."), 2);
    EXPECT_EQ(countLines("+++Preview processing skipped."), 2);
    EXPECT_EQ(countLines("+++ Analysis processing skipped."), 0);
    EXPECT_EQ(side(1).getGrooveStatistics().size(), grooveSamples / 48);

    // Everything up to date: every job logs its skip line and the pass still finishes.
    side(1).getGrooveStatistics().clear();
    m_project.setFlags(
        {GrooveStateFlag::HasGrooveData, GrooveStateFlag::HasAnalysisData, GrooveStateFlag::HasPreviewData});
    EXPECT_EQ(runPass(), VxGrooveProcessingHandler::SuccessfulFinished);
    EXPECT_EQ(countLines("+++Layout processing skipped."), 4);
    EXPECT_EQ(countLines("+++ Analysis processing skipped."), 2);
    EXPECT_EQ(countLines("+++Preview processing skipped."), 4);
    EXPECT_TRUE(side(1).getGrooveStatistics().isEmpty());
    EXPECT_EQ(countLines("Groove processing finished"), 3);
}

TEST_F(VxGrooveProcessingHandlerTest, APassWithoutTracksEndsAtOnce)
{
    EXPECT_EQ(runPass(), VxGrooveProcessingHandler::SuccessfulFinished);
    EXPECT_EQ(countLines("Groove processing finished"), 1);
    EXPECT_EQ(side(0).getGrooveBuffer().getNumSamples(), 0);
}

TEST_F(VxGrooveProcessingHandlerTest, GroupReportsOfOtherGroupsOrAfterTheEndChangeNothing)
{
    int calls = 0;
    std::thread starter([&] { m_handler->startGrooveProcessing([&](auto) { ++calls; }); });
    starter.join();
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return calls == 1; }));

    auto postGroupEnd = [](VX::ThreadPool::VxJobGroupId group, bool cancelled) {
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageAllThreadPoolGroupJobsFinished>(
            group, cancelled, std::vector<VX::Util::VxUuid>{}));
    };
    postGroupEnd(VX::ThreadPool::ClearGroove, false);
    deliverPostedMessages();
    EXPECT_FALSE(m_log.contains("already finished"));

    postGroupEnd(VX::ThreadPool::GrooveProcessing, true);
    deliverPostedMessages();
    EXPECT_TRUE(m_log.contains("Groove processing already finished with state SuccessfulFinished. Ignoring reported "
                               "finish state: Cancelled"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(countLines("Groove processing finished"), 1);
}

// A group report of the last pass may still be on its way when the next pass starts on the state machine's
// thread: the report reads the finish state on the message thread while the start resets it.
TEST_F(VxGrooveProcessingHandlerTest, LateReportsOfTheLastPassMeetTheStartOfTheNext)
{
    ASSERT_EQ(runPass(), VxGrooveProcessingHandler::SuccessfulFinished);
    for (int report = 0; report < 50; ++report)
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageAllThreadPoolGroupJobsFinished>(
            VX::ThreadPool::GrooveProcessing, false, std::vector<VX::Util::VxUuid>{}));

    std::atomic<int> calls{0};
    std::atomic<VxGrooveProcessingHandler::FinishState> state{VxGrooveProcessingHandler::Unknown};
    std::thread starter([&] {
        m_handler->startGrooveProcessing([&](VxGrooveProcessingHandler::FinishState finished) {
            state = finished;
            ++calls;
        });
    });
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return calls > 0; }));
    starter.join();
    deliverPostedMessages();

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(state, VxGrooveProcessingHandler::SuccessfulFinished);
    EXPECT_EQ(countLines("Groove processing finished"), 2);
}

// The record view's summary of a side as the real layout and analysis leave it: one point per millisecond of
// the whole groove, spiralling inwards, with the lead-in and lead-out marked and no land after the last turn.
TEST_F(VxGrooveProcessingHandlerTest, TheAnalysisLeavesOneSummaryPointPerMillisecondOfTheGroove)
{
    addTrack(side(0), "tone", grooveTestAudio(TrackSamples, 1000.0, 0.2f, 0.0, 2.0));
    ASSERT_EQ(runPass(), VxGrooveProcessingHandler::SuccessfulFinished);

    const auto& groove = side(0).getGrooveBuffer();
    const auto& summary = side(0).getGrooveSummary();
    const int step = 48;
    ASSERT_GT(groove.getNumSamples(), TrackSamples);
    ASSERT_EQ(summary.size(), static_cast<std::size_t>(groove.getNumSamples() / step));

    const int audioStart = groove.getAudioStartSample();
    const int audioEnd = audioStart + groove.getAudioSampleCount();
    const int revolution = groove.getSamplesPerRevolution();
    const auto& record = settings().m_layout.m_record;
    // The groove starts a little outside the lead-in (its safety turn) and ends at the lock-out groove.
    const float outerRadius = groove.getStartRadius();
    ASSERT_LT(outerRadius, record.m_lead_in_start_diameter.get().value() / 2.0 + 1.0);
    const auto innerRadius = static_cast<float>(record.m_lock_out_diameter.get().value() / 2.0);
    int leadIn = 0;
    int leadOut = 0;
    for (std::size_t index = 0; index < summary.size(); ++index)
    {
        SCOPED_TRACE(index);
        const auto& point = summary[index];
        const int first = static_cast<int>(index) * step;
        ASSERT_EQ(point.m_first_sample, first);
        const bool outside = first < audioStart || first > audioEnd;
        ASSERT_EQ(point.m_outside_audio, outside ? 1 : 0);
        leadIn += first < audioStart ? 1 : 0;
        leadOut += first > audioEnd ? 1 : 0;

        ASSERT_LE(point.m_mean_radius, outerRadius);
        ASSERT_GE(point.m_mean_radius, innerRadius);
        // A float near 150 mm resolves about 0.015 um; the running mean may wobble by that much.
        if (index > 0)
            ASSERT_LE(point.m_mean_radius, summary[index - 1].m_mean_radius + 2e-5f) << "inwards, never outwards";

        ASSERT_GE(point.m_min_width_index, first);
        ASSERT_LT(point.m_min_width_index, first + step);
        ASSERT_EQ(point.m_min_width, groove.getWidth(point.m_min_width_index));
        ASSERT_EQ(point.m_max_depth, groove.getWidth(point.m_max_depth_index) * 0.5f);
        if (first + revolution >= groove.getNumSamples())
            ASSERT_EQ(point.m_min_land, std::numeric_limits<float>::infinity()) << "no turn lies further in";
        else if (first + step + revolution < groove.getNumSamples())
            ASSERT_TRUE(std::isfinite(point.m_min_land)) << point.m_min_land;
    }
    EXPECT_EQ(leadIn, (audioStart + step - 1) / step);
    EXPECT_GT(leadOut, 0);
    EXPECT_GT(summary.front().m_mean_radius - summary.back().m_mean_radius, 1.0f);
    EXPECT_EQ(summary.back().m_min_land, std::numeric_limits<float>::infinity());

    // A later analysis replaces the summary instead of adding to it.
    m_project.setFlags({GrooveStateFlag::HasGrooveData, GrooveStateFlag::HasPreviewData,
                        GrooveStateFlag::AnalysisNeedsUpdate});
    ASSERT_EQ(runPass(), VxGrooveProcessingHandler::SuccessfulFinished);
    EXPECT_EQ(side(0).getGrooveSummary().size(), static_cast<std::size_t>(groove.getNumSamples() / step));
}

// What the record view would draw of a stopped or failed analysis is no groove at all, not a part of one.
TEST_F(VxGrooveProcessingHandlerTest, AStoppedOrFailedAnalysisLeavesNoSummary)
{
    struct Case
    {
        const char* name;
        std::function<void(juce::ThreadPoolJob&)> duringAnalysis;
        VxGrooveProcessingHandler::FinishState state;
    };
    const Case cases[] = {
        {"cancelled",
         [this](juce::ThreadPoolJob& job) {
             m_handler->grooveProcessingCancelledCallback();
             ASSERT_TRUE(Quorvin::Test::waitUntil([&job] { return job.shouldExit(); }));
         },
         VxGrooveProcessingHandler::Cancelled},
        // The windows are complete when the issue lists turn out to be missing.
        {"failed",
         [this](juce::ThreadPoolJob&) { side(0).getIssueContainer().getIssueMap().erase(VxAnalysisParameter::Land); },
         VxGrooveProcessingHandler::ErrorOccurred},
    };
    const auto analysisJobName = VX::Resources::translateText("TextIdMainStatusAnalyseGroove");
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        m_project.data.emplace();
        m_project.setFlags({});
        addTrack(side(0), "tone", grooveTestAudio(TrackSamples, 1000.0, 0.2f, 0.0, 2.0));
        side(0).getGrooveSummary().resize(7);
        m_project.onDataAccess = [&] {
            auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob();
            if (job != nullptr && job->getJobName().startsWith(analysisJobName))
                entry.duringAnalysis(*job);
        };
        EXPECT_EQ(runPass(), entry.state);
        m_project.onDataAccess = nullptr;
        EXPECT_TRUE(side(0).getGrooveSummary().empty());
    }
}

TEST(VxGrooveProcessingHandlerNames, FinishStatesHaveTheirNamesInValueOrder)
{
    EXPECT_EQ(VxGrooveProcessingHandler::getFinishStateName(0), "Unknown");
    EXPECT_EQ(VxGrooveProcessingHandler::getFinishStateName(1), "Cancelled");
    EXPECT_EQ(VxGrooveProcessingHandler::getFinishStateName(2), "ErrorOccurred");
    EXPECT_EQ(VxGrooveProcessingHandler::getFinishStateName(3), "SuccessfulFinished");
    EXPECT_EQ(VxGrooveProcessingHandler::getFinishStateName(4), "");
    EXPECT_EQ(VxGrooveProcessingHandler::getFinishStateName(-1), "");
}
