/*
 * Puts the controller under the threads it meets in use: one that renders blocks and one that
 * stops, seeks, swaps effects or removes tracks. In all but one of the controller tests the
 * rendering is done by direct calls, on a thread of the test where two must meet; the other one
 * listens to the null device. Tracks are added first, then enterDiscLayout lets the controller
 * read them, and then playback starts. A held VxAudioRenderingPause is what allows a test to
 * change the tracks while another thread renders. The last test examines the handover between
 * threads by itself, on one thread, where the order of destruction can be checked step by step.
 */
#include "../ProjectHandling/Lock/AllocationCounting.h"
#include "AudioControllerFixture.h"
#include "Support/ThreadState.h"
#include "Support/WaitUntil.h"
#include "Infrastructure/Logging/VxLogFilter.h"
#include "Util/ThreadId.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <thread>
#include <vector>

using Quorvin::Test::AudioControllerFixture;
using Quorvin::Test::GeneratorProbeLog;

namespace
{
// Holds the block it processes until the test opens the gate.
class GateProcessor : public VX::SignalProcessing::VxAudioProcessor
{
public:
    GateProcessor(std::atomic<bool>& entered, std::shared_future<void> gate, std::atomic<bool>& finished)
        : m_entered(entered), m_gate(std::move(gate)), m_finished(finished)
    {
    }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override
    {
        // The order matters: entered tells the test that the block is under way, and finished is
        // set when the gate has let it through.
        m_entered = true;
        m_gate.wait();
        m_finished = true;
    }

private:
    std::atomic<bool>& m_entered;
    // A shared future lets several processors wait at one gate, and once it is open later blocks
    // pass without waiting.
    std::shared_future<void> m_gate;
    std::atomic<bool>& m_finished;
};

class GateEffect : public VX::Data::VxAudioEffectBase
{
public:
    GateEffect(std::atomic<bool>& entered, std::shared_future<void> gate, std::atomic<bool>& finished)
        : m_entered(entered), m_gate(std::move(gate)), m_finished(finished)
    {
    }
    std::unique_ptr<VX::SignalProcessing::VxAudioProcessor> createAudioProcessor() override
    {
        return std::make_unique<GateProcessor>(m_entered, m_gate, m_finished);
    }

private:
    // Both flags belong to the test and are held by reference, here and in the processors made
    // from this effect, so they must outlive any block that runs.
    std::atomic<bool>& m_entered;
    std::shared_future<void> m_gate;
    std::atomic<bool>& m_finished;
};

class VxAudioControllerConcurrencyTest : public AudioControllerFixture
{
};

// Drops the lines of one log category while it lives, then puts the whole filter back as it was.
class ScopedDroppedLogCategory
{
public:
    explicit ScopedDroppedLogCategory(VxLogCategory category)
    {
        // The filter is asked value by value, because what it held before has to be known to
        // restore it.
        for (int level = LogLevelDebug; level <= LogLevelFatal; ++level)
            if (VxLogFilter::containsLevel(static_cast<LogLevel>(level)))
                m_levels.push_back(level);
        for (int value = 0; value <= 63; ++value)
            if (VxLogFilter::containsCategory(static_cast<VxLogCategory>(value)))
                m_categories.push_back(value);
        VxLogFilter::addCategory(category);
    }
    ~ScopedDroppedLogCategory()
    {
        // Emptying the filter takes out the category added above; if it had been dropped before,
        // the saved list puts it back.
        VxLogFilter::clear();
        for (int level : m_levels)
            VxLogFilter::addLevel(static_cast<LogLevel>(level));
        for (int value : m_categories)
            VxLogFilter::addCategory(static_cast<VxLogCategory>(value));
    }

private:
    std::vector<int> m_levels;
    std::vector<int> m_categories;
};
} // namespace

TEST_F(VxAudioControllerConcurrencyTest, TheSynchronousStopWaitsForTheBlockInProgressAndKeepsPlaybackOffTheProject)
{
    std::atomic<bool> entered{false};
    std::atomic<bool> finished{false};
    std::promise<void> gateOpener;
    VX::Data::VxAudioEffectsContainer effects;
    auto gate = std::make_shared<GateEffect>(entered, gateOpener.get_future().share(), finished);
    gate->getEffectEnabled().assign(true);
    effects.setEffect(VX::Data::VxEffectId::HighPass, gate);
    m_side->setEffects(effects);
    // Far longer than the few blocks rendered here, so the side does not end and stop playback by
    // itself.
    addConstantTrack(100000, 0.1f);
    auto& controller = makeController();
    enterDiscLayout();
    controller.startPlayback();

    // This thread stays inside the block until the gate opens.
    std::thread audio([this] { renderBlock(); });
    ASSERT_TRUE(Quorvin::Test::waitUntil([&] { return entered.load(); }));

    // Zero means that the stopper has not yet noted its id.
    std::atomic<std::int64_t> stopperThread{0};
    std::atomic<bool> stopped{false};
    bool blockFinishedWhenStopped = false;
    // Declared outside the stopper thread so that the hold lasts after that thread has ended.
    VX::Audio::VxAudioRenderingPause pause;
    std::thread stopper([&] {
        stopperThread = Ostrel::Lib::Util::currentThreadId();
        pause = controller.stopPlaybackSynchronously();
        // Copied right after the stop returns. Read after both joins, the flag would be true even
        // if the stop had not waited.
        blockFinishedWhenStopped = finished;
        stopped = true;
    });
    // The stop must be seen waiting (or, wrongly, done) before the block may end.
    ASSERT_TRUE(Quorvin::Test::waitUntil([&] {
        // Without this wait the gate could open before the stop had begun, and the test would show
        // nothing. A stop that returns early also ends the wait, and is caught by the check of
        // blockFinishedWhenStopped.
        return stopped || (stopperThread != 0 && Quorvin::Test::threadState(stopperThread) == 'S');
    }));
    gateOpener.set_value();
    audio.join();
    stopper.join();
    EXPECT_TRUE(blockFinishedWhenStopped) << "the stop returned while a block was being rendered";
    EXPECT_FALSE(controller.isPlaying());
    ASSERT_TRUE(pause.isHeld());

    // While paused nothing reads the side: no start, no layout, no skip, no block.
    const int requests = m_project->m_side_requests;
    // The start is refused quietly while the pause is held: no error, and playback stays off.
    controller.startPlayback();
    EXPECT_FALSE(controller.isPlaying());
    enterDiscLayout();
    controller.skipPlayhead(true);
    controller.handleMessageEffectSettingsChanged(VxMessageEffectSettingsChanged());
    // renderBlock fills the block with 9 beforehand, so silence means that the controller cleared
    // it.
    for (int block = 0; block < 3; ++block)
        EXPECT_TRUE(isSilent(renderBlock()));
    EXPECT_EQ(m_project->m_side_requests, requests);

    pause.release();
    EXPECT_FALSE(pause.isHeld());
    // The message sent during the pause read nothing from the side, so the chain is announced
    // again now that reading is allowed.
    m_side->setEffects(VX::Data::VxAudioEffectsContainer());
    controller.handleMessageEffectSettingsChanged(VxMessageEffectSettingsChanged());
    controller.startPlayback();
    EXPECT_TRUE(controller.isPlaying());
    EXPECT_FALSE(isSilent(renderBlock()));
    EXPECT_GT(m_project->m_side_requests, requests);
}

TEST_F(VxAudioControllerConcurrencyTest, PausesNestAndOutliveTheController)
{
    addConstantTrack(10000, 0.1f);
    auto& controller = makeController();
    enterDiscLayout();
    auto outer = controller.stopPlaybackSynchronously();
    {
        auto inner = controller.stopPlaybackSynchronously();
        auto moved = std::move(inner);
        // Reading inner after the move is intended: the hold must have passed to moved, or it
        // would be given back twice.
        EXPECT_FALSE(inner.isHeld());
        EXPECT_TRUE(moved.isHeld());
    }
    // The inner hold ended with its scope, and that must not lift the outer one.
    controller.startPlayback();
    EXPECT_FALSE(controller.isPlaying()) << "the outer pause still holds";
    // The controller goes first here, so the release below must work without it.
    m_controller.reset();
    outer.release();
    EXPECT_FALSE(outer.isHeld());
}

TEST_F(VxAudioControllerConcurrencyTest, RenderingAcrossTracksAllocatesNothing)
{
    // Eight tracks of 300 samples give 2400, so a block of 512 crosses at least one track
    // boundary.
    for (int track = 0; track < 8; ++track)
        addConstantTrack(300, 0.1f * static_cast<float>(track));
    auto log = std::make_shared<GeneratorProbeLog>();
    m_side->setEffects(Quorvin::Test::probeEffects(log, 0.01f));
    auto& controller = makeController();
    enterDiscLayout();
    controller.startPlayback();
    // Made before the counting starts, since the buffer allocates its own memory.
    juce::AudioBuffer<float> block(2, 512);
    // Lock tracing, when switched on, writes log lines; it is off here as in a normal run.
    ScopedDroppedLogCategory noLockTrace(VxLogCategory::DataLock);
    // The first block settles what a call site decides once for the process.
    controller.getNextAudioBlock(juce::AudioSourceChannelInfo(&block, 0, 512));

    Quorvin::Test::CountedAllocations allocations;
    // With the block above this makes six blocks. The fifth covers 2048 to 2559 and plays the last
    // 352 samples; the sixth finds nothing left and ends playback.
    for (int n = 0; n < 5; ++n)
    {
        controller.getNextAudioBlock(juce::AudioSourceChannelInfo(&block, 0, 512));
        // Reading the meter belongs to the counted stretch and must not allocate either.
        controller.getCurrentVUValue(0);
    }
    EXPECT_EQ(allocations.count(), 0);
    EXPECT_FALSE(controller.isPlaying()) << "all 2400 samples played";
    // Eight tracks, plus four that are cut in two by the block boundaries at 512, 1024, 1536 and
    // 2048: twelve segments.
    EXPECT_EQ(log->processed, 8 + 4) << "the side chain ran once per track segment";
}

TEST_F(VxAudioControllerConcurrencyTest, ARenderLoopSurvivesEffectChangesSeeksAndTrackRemoval)
{
    auto log = std::make_shared<GeneratorProbeLog>();
    // Six tracks of 20000 samples, which gives the 120000 that the seeks below are drawn from.
    for (int track = 0; track < 6; ++track)
        addConstantTrack(20000, 0.1f).setEffects(Quorvin::Test::probeEffects(log, 0.01f));
    auto& controller = makeController();
    enterDiscLayout();
    controller.startPlayback();

    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> block(2, 256);
        while (!done)
        {
            controller.getNextAudioBlock(juce::AudioSourceChannelInfo(&block, 0, 256));
            ++blocks;
        }
    });

    // A fixed seed repeats the same seeks and removals on each run; how they fall between the
    // blocks still varies.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round)
    {
        // The side's effects are replaced with no pause held, so a block may be running while the
        // old chain is exchanged for the new one.
        m_side->setEffects(Quorvin::Test::probeEffects(log, 0.01f * static_cast<float>(round % 5)));
        controller.handleMessageEffectSettingsChanged(VxMessageEffectSettingsChanged());
        controller.setPlayheadPosition(static_cast<int>(random() % 120000));
        if (round % 10 == 9)
        {
            // Removing or adding a track needs the pause, because the render loop reads the
            // tracks' samples. The pause ends with this scope.
            auto pause = controller.stopPlaybackSynchronously();
            // One track is kept. From then on, rounds that add a track take turns with rounds that
            // remove one.
            if (m_side->getTrackCount() > 1)
                m_side->removeTrack(static_cast<int>(random() % static_cast<unsigned>(m_side->getTrackCount())));
            else
                addConstantTrack(20000, 0.2f).setEffects(Quorvin::Test::probeEffects(log, 0.02f));
        }
        // Outside the scope above on purpose: during a pause DiscLayout reads nothing, and the
        // controller would keep the old ranges.
        if (round % 10 == 9)
            enterDiscLayout();
        // Playback is off after a pause, and also after a seek close to the end of the side.
        if (!controller.isPlaying())
            controller.startPlayback();
    }
    // On a slow machine the rounds can end before the render loop got through a track chain: play the side from
    // its start until it has.
    controller.setPlayheadPosition(0);
    if (!controller.isPlaying())
        controller.startPlayback();
    // The limit keeps a chain that never runs from hanging the test; the last expectation then
    // fails instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (log->processed == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    done = true;
    audio.join();

    EXPECT_GT(blocks, 0);
    EXPECT_EQ(log->processedWhileDead, 0);
    EXPECT_EQ(log->processedUnprepared, 0);
    EXPECT_GT(log->processed, 0);
}

TEST_F(VxAudioControllerConcurrencyTest, OnTheNullDeviceTheSidePlaysContinuously)
{
    // 262144 is a power of two and n stays below 200000, so each value is exact as a float and can
    // be compared with ==.
    addTrack(200000, [](int n) { return static_cast<float>(n) / 262144.0f; });
    // Built without makeController, which would take the player off the device.
    m_controller = std::make_unique<VX::Audio::VxAudioController>(m_project);
    enterDiscLayout();
    m_controller->startPlayback();
    auto* device = nullDevice(*m_device_handler);
    ASSERT_NE(device, nullptr);
    device->startCapture(8192);
    ASSERT_TRUE(device->waitForCapture(std::chrono::seconds(20)));
    const auto capture = device->getCapture();
    // The capture starts at some unknown point of the side. Its first sample gives that point
    // back, and each later one must lie exactly one step further.
    const int first = static_cast<int>(capture.getSample(0, 0) * 262144.0f);
    int mismatches = 0;
    for (int n = 0; n < 8192; ++n)
        if (capture.getSample(0, n) != static_cast<float>(first + n) / 262144.0f
            || capture.getSample(1, n) != -capture.getSample(0, n))
            ++mismatches;
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(m_controller->getCurrentVUValue(0), 0.0f);
}

namespace
{
// Notes its own destruction.
struct HandedOverObject
{
    // Keeps a reference to the list, so the list has to outlive the objects; the test therefore
    // declares it outside the handover's scope.
    explicit HandedOverObject(std::vector<int>& destroyed, int id) : m_destroyed(destroyed), m_id(id) {}
    ~HandedOverObject() { m_destroyed.push_back(m_id); }
    std::vector<int>& m_destroyed;
    int m_id;
};
} // namespace

TEST(VxAudioThreadHandoverTest, AnObjectInUseOutlivesItsReplacementsAndDiesOnALaterPublication)
{
    std::vector<int> destroyed;
    {
        VX::Audio::VxAudioThreadHandover<HandedOverObject> handover;
        // Before anything is published the reader gets null, and the release that follows must
        // still be accepted.
        EXPECT_EQ(handover.acquire(), nullptr);
        handover.release();

        handover.publish(std::make_unique<HandedOverObject>(destroyed, 1));
        auto* inUse = handover.acquire();
        ASSERT_NE(inUse, nullptr);
        EXPECT_EQ(inUse->m_id, 1);
        handover.publish(std::make_unique<HandedOverObject>(destroyed, 2));
        handover.publish(std::make_unique<HandedOverObject>(destroyed, 3));
        // Publishing 3 replaces 2 while 1 is in use, so 2 can go at once and 1 has to stay.
        EXPECT_EQ(destroyed, std::vector<int>{2}) << "the reader still uses 1; 2 was never taken";
        EXPECT_EQ(inUse->m_id, 1);
        handover.release();
        // The reader moves on to 3 without having seen 2.
        EXPECT_EQ(handover.acquire()->m_id, 3);
        handover.release();
        // The reader holds nothing now, so after this publication both 1 and 3 are gone, in the
        // order in which they were used.
        handover.publish(std::make_unique<HandedOverObject>(destroyed, 4));
        EXPECT_EQ(destroyed, (std::vector<int>{2, 1, 3}));
        // Looks at 4 without acquiring it, so there is no release to pair with it.
        handover.readNewest([](const HandedOverObject* newest) { EXPECT_EQ(newest->m_id, 4); });
    }
    // The handover destroys the object it still holds when it goes itself.
    EXPECT_EQ(destroyed, (std::vector<int>{2, 1, 3, 4}));
}
