/*
 * Runs one controller over a side of known samples and compares output, playhead, meters, messages
 * and errors with exact expectations. The usual order is to add tracks, build the controller, call
 * enterDiscLayout so that it reads the track ranges and chains, start playback and render blocks
 * by hand. Since the test itself asks for each block, the playhead after it is a fixed number.
 * Several tests also pin when a change takes effect: new track ranges on entering DiscLayout, a
 * new effect chain, sensitivity or sample rate on its message.
 */
#include "AudioControllerFixture.h"

#include "Components/AudioController/VxComponent_AudioController.h"
#include "Components/AudioController/VxVUMeter.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <string>
#include <thread>
#include <vector>

using Quorvin::Test::AudioControllerFixture;
using VX::Audio::VxAudioController;

namespace
{
class VxAudioControllerTest : public AudioControllerFixture
{
protected:
    // Tracks of 100000, 200000 and 141000 samples holding one ramp over the whole side.
    void addRampTracks()
    {
        // Carries the ramp across the tracks, which therefore begin at 0, 100000 and 300000 of
        // 441000 samples in all.
        int start = 0;
        for (int count : {100000, 200000, 141000})
        {
            addTrack(count, [start](int n) { return rampValue(start + n); });
            start += count;
        }
    }

    // The divisor is a power of two above 441000, so the values are exact as floats, stay below 1
    // and differ from sample to sample. A sample out of place by one shows at once.
    static float rampValue(int sideSample) { return static_cast<float>(sideSample) / 524288.0f; }

    // Gives the controller an event carrying nothing but its id.
    static VX::StateMachine::VxIStateMachineListener::EventPtr eventOf(EventId id)
    {
        return std::make_shared<IdOnlyEvent>(id);
    }

    // An event of the given id without its payload: the controller looks at the id alone.
    class IdOnlyEvent : public Ostrel::Lib::StateMachine::StateEvent
    {
    public:
        explicit IdOnlyEvent(EventId id) : m_id(id) {}
        std::int32_t getId() const override { return static_cast<std::int32_t>(m_id); }

    private:
        EventId m_id;
    };
};

// Counts AudioPlaybackPositionChanged as delivered by the message loop.
class PositionMessageCounter : public VxMessageListener<PositionMessageCounter>
{
public:
    // Registers itself on construction. Messages are counted when the message loop delivers them,
    // so a test has to pump the loop before it reads the count.
    PositionMessageCounter()
    {
        VxMessageHandler::registerMessageCallback(this, &PositionMessageCounter::onPosition);
    }
    void onPosition(const VxMessageAudioPlaybackPositionChanged&) { ++m_count; }
    int m_count = 0;
};
} // namespace

TEST_F(VxAudioControllerTest, ConstructionReadsTheThresholdTheSensitivityAndRegistersWithDeviceAndStateMachine)
{
    auto& controller = makeController();
    EXPECT_DOUBLE_EQ(controller.getOverloadThreshold(), 1.5848931924611136);
    EXPECT_DOUBLE_EQ(controller.getInputSensitivityGain(), 1.0);
    // The state machine here keeps plain pointers, so the controller must take itself off the list
    // when it is destroyed, as checked below.
    EXPECT_EQ(m_state_machine->m_listeners.size(), 1u);
    EXPECT_FALSE(controller.isPlaying());
    EXPECT_EQ(controller.getPlayheadPosition(), 0);

    m_controller.reset();
    EXPECT_TRUE(m_state_machine->m_listeners.empty());
}

TEST_F(VxAudioControllerTest, ThreeRampTracksComeOutConcatenatedExactlyTailIncluded)
{
    addRampTracks();
    auto& controller = makeController();
    enterDiscLayout();
    controller.startPlayback();
    ASSERT_TRUE(controller.isPlaying());

    std::vector<float> left;
    std::vector<float> right;
    int blocks = 0;
    // The bound of 1000 blocks ends the loop even if playback were never to stop.
    while (controller.isPlaying() && blocks < 1000)
    {
        const auto block = renderBlock();
        left.insert(left.end(), block.getReadPointer(0), block.getReadPointer(0) + 512);
        right.insert(right.end(), block.getReadPointer(1), block.getReadPointer(1) + 512);
        ++blocks;
    }
    // 862 blocks carry the side (the last one 168 samples and silence), the next one ends playback.
    ASSERT_EQ(blocks, 863);
    ASSERT_EQ(left.size(), 863u * 512u);
    int mismatches = 0;
    // Compared with != and no tolerance: with the Gain of each track off and no side effect set
    // here, the samples must pass unchanged.
    for (int n = 0; n < 441000; ++n)
        if (left[static_cast<std::size_t>(n)] != rampValue(n) || right[static_cast<std::size_t>(n)] != -rampValue(n))
            ++mismatches;
    EXPECT_EQ(mismatches, 0);
    for (std::size_t n = 441000; n < left.size(); ++n)
        ASSERT_EQ(left[n], 0.0f) << n;
    // Playing to the end leaves the playhead on the last sample, not one behind it.
    EXPECT_EQ(controller.getPlayheadPosition(), 440999);
    // Playback has ended by itself, so the meter gives its value for a stopped controller.
    EXPECT_EQ(controller.getCurrentVUValue(0), -1.0f);
}

TEST_F(VxAudioControllerTest, TheEndOfTheSideStopsPlaybackAndAStartThereBeginsAgain)
{
    addRampTracks();
    auto& controller = makeController();
    enterDiscLayout();

    struct Case
    {
        int start;
        int startsAt;
        int heardSamples;
    };
    // Around the end of 441000 samples: 440487 + 512 leaves one sample over, 440488 + 512 ends
    // exactly there, and from 440998 two samples remain. A start on the last sample, or behind it,
    // goes back to 0.
    const Case cases[] = {{440487, 440487, 512}, {440488, 440488, 512}, {440998, 440998, 2},
                          {440999, 0, 512}, {441000, 0, 512}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.start);
        controller.setPlayheadPosition(entry.start);
        controller.startPlayback();
        ASSERT_TRUE(controller.isPlaying());
        EXPECT_EQ(controller.getPlayheadPosition(), entry.startsAt);
        EXPECT_EQ(controller.getLastPlayPosition(), entry.startsAt);

        const auto block = renderBlock();
        // The last sample heard: from 440998 with two samples, index 1 must hold the ramp at
        // 440999.
        EXPECT_EQ(block.getSample(0, entry.heardSamples - 1), rampValue(entry.startsAt + entry.heardSamples - 1));
        // With 512 samples heard the remaining stretch is empty, and the check passes of itself.
        EXPECT_TRUE(isSilent(block, entry.heardSamples));
        // Reaching the end does not stop playback within the same block; the next request finds
        // nothing left and does it.
        if (entry.startsAt + 512 >= 441000)
        {
            EXPECT_TRUE(isSilent(renderBlock())) << "nothing is left";
            EXPECT_FALSE(controller.isPlaying());
            EXPECT_EQ(controller.getPlayheadPosition(), 440999);
        }
        // The cases that did not reach the end are still playing here, and the next one has to
        // start from a stop.
        controller.stopPlayback();
    }
}

TEST_F(VxAudioControllerTest, PlayheadMovesAreClampedSkipBetweenTracksAndAnnounceThemselves)
{
    addRampTracks();
    auto& controller = makeController();
    enterDiscLayout();
    PositionMessageCounter counter;

    int sets = 0;
    // Counts one message per move, including moves that are clamped and leave the playhead where
    // it was.
    const auto expectMove = [&](const std::function<void()>& move, int expected) {
        move();
        ++sets;
        EXPECT_EQ(controller.getPlayheadPosition(), expected);
    };
    expectMove([&] { controller.setPlayheadPosition(-5); }, 0);
    EXPECT_EQ(controller.getLastPlayPosition(), 0);
    // A set position may reach the side length, one behind the last sample, while playback that
    // runs out rests at 440999.
    expectMove([&] { controller.setPlayheadPosition(441100); }, 441000);
    EXPECT_EQ(controller.getLastPlayPosition(), 441000);

    struct Skip
    {
        int from;
        bool forward;
        int to;
    };
    // Tracks begin at 0, 100000 and 300000. Going back from inside a track leads to its start, and
    // from exactly that start to the track before; the two ends of the side hold the playhead.
    const Skip skips[] = {{150000, true, 300000}, {300000, true, 441000}, {441000, true, 441000},
                          {150000, false, 100000}, {100000, false, 0}, {0, false, 0}};
    for (const auto& skip : skips)
    {
        SCOPED_TRACE(std::to_string(skip.from) + (skip.forward ? " forward" : " back"));
        controller.setPlayheadPosition(skip.from);
        // Placing the playhead announces itself as well, so each skip case adds two messages.
        ++sets;
        expectMove([&] { controller.skipPlayhead(skip.forward); }, skip.to);
    }

    controller.setPlayheadPosition(1000);
    ++sets;
    expectMove([&] { controller.offsetPlayheadPositionSamples(-10); }, 990);
    // 0.001 s at 44100 Hz is 44.1 samples, cut to 44: 990 + 44 = 1034.
    expectMove([&] { controller.offsetPlayheadPositionSeconds(0.001); }, 1034);
    // 1034 plus the largest int does not fit into an int, so the sum must be clamped without
    // overflowing. The next move tests the other end.
    expectMove([&] { controller.offsetPlayheadPositionSamples(std::numeric_limits<int>::max()); }, 441000);
    expectMove([&] { controller.offsetPlayheadPositionSamples(std::numeric_limits<int>::min()); }, 0);
    // The last plain set was to 1000, yet this returns to 0: the offset moves have shifted the
    // last play position too.
    expectMove([&] { controller.returnToLastPlayPosition(); }, 0);

    // Messages come through the loop after the calls have returned, so the loop is pumped until
    // the count matches.
    ASSERT_TRUE(pumpUntil([&] { return counter.m_count == sets; }));
    EXPECT_EQ(counter.m_count, sets);
}

TEST_F(VxAudioControllerTest, RevolutionsAndStepsFollowSpeedRateAndModifierKeys)
{
    // Long enough that a revolution either way from 100000 is not clamped.
    addTrack(1000000, [](int) { return 0.0f; });
    auto& controller = makeController();
    enterDiscLayout();

    using VX::Data::VxPlaybackSpeed;
    auto& speed = m_settings->m_layout.m_record.m_playback_speed;
    // One turn lasts 60 / 33.333 = 1.8 s, or 79380 samples at 44100 Hz, and at 45 turns a minute
    // 1.333 s, or 58800. Custom is expected to count like 45.
    const std::pair<VxPlaybackSpeed, int> revolutions[] = {
        {VxPlaybackSpeed::ThirtyThree, 79380}, {VxPlaybackSpeed::FourtyFive, 58800}, {VxPlaybackSpeed::Custom, 58800}};
    for (const auto& [value, samples] : revolutions)
    {
        speed.assign(value);
        controller.setPlayheadPosition(100000);
        controller.offsetPlayheadPositionRevolutions(1);
        EXPECT_EQ(controller.getPlayheadPosition(), 100000 + samples);
        controller.offsetPlayheadPositionRevolutions(-1);
        EXPECT_EQ(controller.getPlayheadPosition(), 100000);
    }

    using Keys = juce::ModifierKeys;
    EXPECT_EQ(VxAudioController::stepMillisecondsFor(Keys()), 1);
    EXPECT_EQ(VxAudioController::stepMillisecondsFor(Keys(Keys::shiftModifier)), 100);
    EXPECT_EQ(VxAudioController::stepMillisecondsFor(Keys(Keys::altModifier)), 10);
    // The two keys multiply: 100 for shift times 10 for alt gives 1000 ms.
    EXPECT_EQ(VxAudioController::stepMillisecondsFor(Keys(Keys::shiftModifier | Keys::altModifier)), 1000);

    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(48000.0));
    controller.handleMessageProjectSampleRateChanged(VxMessageProjectSampleRateChanged());
    // 48 samples make a millisecond at 48000 Hz. The keys really held during the run are taken
    // into account, because stepPlayheadPosition is given no modifiers.
    const int step = VxAudioController::stepMillisecondsFor(juce::ModifierKeys::currentModifiers) * 48;
    controller.setPlayheadPosition(100000);
    controller.stepPlayheadPosition(true);
    EXPECT_EQ(controller.getPlayheadPosition(), 100000 + step);
    controller.stepPlayheadPosition(false);
    EXPECT_EQ(controller.getPlayheadPosition(), 100000);
}

TEST_F(VxAudioControllerTest, ABlockCrossingATrackRunsTheSideChainThenEachTracksOwnChain)
{
    auto log = std::make_shared<Quorvin::Test::GeneratorProbeLog>();
    VX::Data::VxAudioEffectsContainer sideEffects;
    sideEffects.getEffect<VX::Data::VxAudioEffectGain>()->getEffectEnabled().assign(false);
    // A factor and an offset do not commute, so the result shows which chain ran first.
    auto scale = std::make_shared<Quorvin::Test::ScaleProbeEffect>(log, 2.0f);
    scale->getEffectEnabled().assign(true);
    sideEffects.setEffect(VX::Data::VxEffectId::HighPass, scale);
    m_side->setEffects(sideEffects);
    addConstantTrack(1000, 0.05f).setEffects(Quorvin::Test::probeEffects(log, 0.2f));
    addConstantTrack(1000, 0.05f).setEffects(Quorvin::Test::probeEffects(log, 0.4f));

    auto& controller = makeController();
    enterDiscLayout();
    // 200 samples are left of the first track, so the block holds those and 312 of the second.
    controller.setPlayheadPosition(800);
    controller.startPlayback();
    const auto block = renderBlock();

    // With the track's chain first the result would be (0.05 + 0.2) x 2 = 0.5 instead.
    for (int n : {0, 199})
        EXPECT_FLOAT_EQ(block.getSample(0, n), 0.3f) << n << ": 0.05 x 2 + 0.2, the side chain first";
    for (int n : {200, 511})
        EXPECT_FLOAT_EQ(block.getSample(0, n), 0.5f) << n << ": the next track's chain from its first sample";
    // The right channel holds -0.05: -0.05 x 2 + 0.4 = 0.3.
    EXPECT_FLOAT_EQ(block.getSample(1, 300), 0.3f);
    // 800 + 512 = 1312, which lies in the second track, at index 1.
    EXPECT_EQ(controller.getPlayheadPosition(), 1312);
    EXPECT_EQ(controller.getCurrentTrackIndex(), 1);
    EXPECT_EQ(log->processedUnprepared, 0);
    // The log's list of preparations is guarded by this mutex.
    std::lock_guard lock(log->mutex);
    for (const auto& [rate, blockSize] : log->preparations)
    {
        EXPECT_EQ(rate, 44100.0);
        // A track segment can be as long as the whole block, so a chain prepared for less would be
        // too small.
        EXPECT_GE(blockSize, 512);
    }
}

TEST_F(VxAudioControllerTest, ABlockOverAShortMiddleTrackPlaysEachTrackInTurn)
{
    addConstantTrack(1000, 0.1f);
    addConstantTrack(100, 0.2f);
    addConstantTrack(1000, 0.3f);
    auto& controller = makeController();
    enterDiscLayout();
    // The block takes the last 100 samples of the first track, all 100 of the second and 312 of
    // the third.
    controller.setPlayheadPosition(900);
    controller.startPlayback();
    const auto block = renderBlock();
    for (const auto& [from, to, value] : std::vector<std::tuple<int, int, float>>{{0, 100, 0.1f}, {100, 200, 0.2f}, {200, 512, 0.3f}})
        for (int n = from; n < to; ++n)
            ASSERT_EQ(block.getSample(0, n), value) << n;
    EXPECT_EQ(controller.getPlayheadPosition(), 1412);
}

TEST_F(VxAudioControllerTest, BuffersShorterThanTheSideAndStaleTracksPlaySilence)
{
    // Shortens the audio to 600 samples and keeps its content, while the track still counts 1000.
    addConstantTrack(1000, 0.1f).getMasterAudio().setSize(2, 600, true);
    addConstantTrack(1000, 0.2f);
    m_side->getPreviewAudio().setSize(2, 300);
    m_side->getPreviewAudio().clear();
    juce::FloatVectorOperations::fill(m_side->getPreviewAudio().getWritePointer(0), 0.7f, 300);
    auto& controller = makeController();
    enterDiscLayout();

    // A track holding fewer samples than it counts.
    controller.setPlayheadPosition(400);
    // From 400 the shortened track has 200 samples to give. The other 312 of the block lie inside
    // its counted length and must be silent.
    controller.startPlayback();
    auto block = renderBlock();
    EXPECT_EQ(block.getSample(0, 199), 0.1f);
    EXPECT_TRUE(isSilent(block, 200));

    // A preview shorter than the side, then none at all.
    controller.setPlayAnalogPreview(true);
    controller.setPlayheadPosition(0);
    block = renderBlock();
    EXPECT_EQ(block.getSample(0, 299), 0.7f);
    EXPECT_TRUE(isSilent(block, 300));
    m_side->getPreviewAudio().setSize(2, 0);
    block = renderBlock();
    EXPECT_TRUE(isSilent(block));
    // Two blocks since the playhead was put to 0: 2 x 512 = 1024.
    EXPECT_EQ(controller.getPlayheadPosition(), 1024) << "silence still moves the playhead";
    EXPECT_TRUE(controller.isPlaying());

    // Both tracks replaced by one while the controller still knows the old ranges: the playhead lies in the
    // second of them, which no track has any more.
    controller.setPlayAnalogPreview(false);
    {
        // The pause stops playback and keeps the controller off the side while its tracks are
        // exchanged.
        auto pause = controller.stopPlaybackSynchronously();
        removeAllTracks();
        addConstantTrack(2000, 0.9f);
    }
    // The old ranges are still in force: 1024 falls into the second track, index 1, and the side
    // now has index 0 alone.
    controller.startPlayback();
    EXPECT_EQ(controller.getPlayheadPosition(), 1024);
    block = renderBlock();
    EXPECT_TRUE(isSilent(block)) << "the index of a track that is gone plays nothing";
    EXPECT_EQ(controller.getPlayheadPosition(), 1536);
    // Entering DiscLayout does not stop playback, so the next block goes on at 1536, now found in
    // the new track.
    enterDiscLayout();
    EXPECT_EQ(renderBlock().getSample(0, 0), 0.9f) << "the ranges read again";
}

TEST_F(VxAudioControllerTest, MetersReadMinusOneWhileStoppedAndFollowAReferenceMeterWhilePlaying)
{
    // A sine of amplitude 0.5 with a period of 44.1 samples, which is 1000 Hz at this rate. It
    // lasts one second, longer than the 20 blocks rendered.
    addTrack(44100, [](int n) { return static_cast<float>(0.5 * std::sin(n * 2.0 * juce::MathConstants<double>::pi / 44.1)); });
    m_settings->m_layout.m_lathe.m_input_sensitivity.assign(VX::Util::Units::decibel_t(-18.0));
    auto& controller = makeController();
    controller.handleMessageLayoutSettingsChanged(
        VxMessageLayoutSettingsChanged(VxMessagePayloadSettingsChanged(VX::Data::SettingsChangeOrigin::Unknown)));
    // The gain is the inverse of the sensitivity: -18 dB becomes 10^(18/20) = 7.943.
    EXPECT_NEAR(controller.getInputSensitivityGain(), 7.943282347242815, 1e-12);
    enterDiscLayout();

    for (int channel : {0, 1})
    {
        // -1 stands for no reading, as distinct from the 0 of a playing but silent channel.
        EXPECT_EQ(controller.getCurrentVUValue(channel), -1.0f);
        EXPECT_EQ(controller.getCurrentPeakHoldValue(channel), -1.0f);
    }

    // A second meter fed with the rendered left channel. The controller's readings must equal its
    // own times the sensitivity gain.
    VX::Audio::VxVUMeter reference;
    reference.init(44100.0);
    controller.startPlayback();
    float expectedVU = 0.0f;
    for (int blocks = 0; blocks < 20; ++blocks)
    {
        const auto block = renderBlock();
        reference.process(block.getReadPointer(0), 512);
        // A reading in mid-course starts a new stretch for the largest needle. Controller and
        // reference are read after the same block, so that their later readings cover the same
        // samples.
        if (blocks == 9)
        {
            const float left = controller.getCurrentVUValue(0);
            EXPECT_FLOAT_EQ(left, static_cast<float>(reference.readVU() * 7.943282347242815));
            EXPECT_FLOAT_EQ(controller.getCurrentVUValue(1), left) << "the right channel is the inverted left";
        }
    }
    expectedVU = static_cast<float>(reference.readVU() * 7.943282347242815);
    EXPECT_GT(expectedVU, 0.0f);
    EXPECT_FLOAT_EQ(controller.getCurrentVUValue(0), expectedVU) << "the largest needle since the previous reading";
    EXPECT_FLOAT_EQ(controller.getCurrentPeakHoldValue(0), static_cast<float>(reference.readPeakHold() * 7.943282347242815));

    m_log.clear();
    // A channel out of range answers -1, as when stopped, but the failed expression is logged as
    // well.
    EXPECT_EQ(controller.getCurrentVUValue(2), -1.0f);
    EXPECT_EQ(controller.getCurrentPeakHoldValue(-1), -1.0f);
    EXPECT_TRUE(m_log.contains("Expression failed     : channel < VxStereoBuffer::ChannelCount"));

    // Stopped and started again: the meters start from rest.
    controller.stopPlayback();
    controller.setPlayheadPosition(0);
    controller.startPlayback();
    const auto block = renderBlock();
    // A meter without history: any remnant of the earlier playback would make the controller's
    // reading differ from it.
    VX::Audio::VxVUMeter fresh;
    fresh.init(44100.0);
    fresh.process(block.getReadPointer(0), 512);
    EXPECT_FLOAT_EQ(controller.getCurrentVUValue(0), static_cast<float>(fresh.readVU() * 7.943282347242815));
    EXPECT_FLOAT_EQ(controller.getCurrentPeakHoldValue(0), static_cast<float>(fresh.readPeakHold() * 7.943282347242815));
}

TEST_F(VxAudioControllerTest, MuteAndOverloadSilenceTheOutputWhileMetersAndPlayheadRunOn)
{
    struct Case
    {
        float peak;
        bool mute;
        bool silenced;
    };
    // The threshold is about 1.585, so 1.5 passes and 1.6 sets off the guard. The third case stays
    // well below it and is silent through mute alone.
    const Case cases[] = {{1.5f, false, false}, {1.6f, false, true}, {0.5f, true, true}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(std::to_string(entry.peak) + (entry.mute ? " muted" : ""));
        removeAllTracks();
        // The peak sits at sample 100 of the first block; the second block holds nothing but 0.25.
        addTrack(100000, [&entry](int n) { return n == 100 ? entry.peak : 0.25f; });
        auto& controller = makeController();
        enterDiscLayout();
        controller.setMute(entry.mute);
        controller.startPlayback();
        const auto first = renderBlock();
        // One sample over the threshold silences the whole block, including the 100 samples before
        // it.
        EXPECT_EQ(isSilent(first), entry.silenced);
        // isMuted answers for the guard as well as for the mute that was set.
        EXPECT_EQ(controller.isMuted(), entry.silenced);
        EXPECT_EQ(controller.getPlayheadPosition(), 512);
        EXPECT_GT(controller.getCurrentVUValue(0), 0.0f) << "the meters take the block before it is silenced";
        EXPECT_EQ(isSilent(renderBlock()), entry.silenced) << "the guard holds until playback stops";
        controller.stopPlayback();
        // Stopping lifts the guard but leaves the user's mute in place.
        EXPECT_EQ(controller.isMuted(), entry.mute);
    }
}

TEST_F(VxAudioControllerTest, StateChangesStopPlaybackAndPlaceThePlayhead)
{
    addConstantTrack(1000, 0.1f);
    addConstantTrack(1000, 0.2f);
    auto& controller = makeController();
    enterDiscLayout();

    struct Case
    {
        StateId state;
        EventId entered;
        int playheadAfter;
    };
    // Leaving project processing puts the playhead to 0 if it was entered for a new or loaded
    // project. After saving, and in the other states, it stays at 1500.
    const Case cases[] = {{StateId::DiscLayout, EventId::SwitchCurrentSide, 1500},
                          {StateId::ProjectProcessing, EventId::NewProject, 0},
                          {StateId::ProjectProcessing, EventId::LoadProject, 0},
                          {StateId::ProjectProcessing, EventId::SaveProject, 1500},
                          {StateId::GrooveProcessing, EventId::GenerateGroove, 1500},
                          {StateId::TracksProcessing, EventId::AddTracks, 1500}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(StateMachineClient::getStateName(entry.state) + " "
                     + StateMachineClient::getEventName(entry.entered));
        controller.setPlayheadPosition(1500);
        controller.startPlayback();
        if (entry.state != StateId::DiscLayout)
        {
            // The event given on entry decides where the playhead goes on exit; the exit event
            // below is the same in all cases.
            controller.StateEntry(entry.state, eventOf(entry.entered));
            EXPECT_FALSE(controller.isPlaying()) << "entering a processing state stops";
            EXPECT_EQ(controller.getPlayheadPosition(), 1500);
            // Started again to show that leaving the state stops playback as well, not just
            // entering it.
            controller.startPlayback();
        }
        controller.StateExit(entry.state, eventOf(EventId::ProjectProcessingDidFinish));
        EXPECT_FALSE(controller.isPlaying());
        EXPECT_EQ(controller.getPlayheadPosition(), entry.playheadAfter);
        enterDiscLayout();
    }

    // Tracks removed behind the playhead: the next DiscLayout puts it on the new last sample.
    controller.setPlayheadPosition(1500);
    {
        // The pause covers the removal and ends before the state change, so the controller is free
        // to read the side again.
        auto pause = controller.stopPlaybackSynchronously();
        m_side->removeTrack(1);
    }
    controller.StateExit(StateId::TracksProcessing, eventOf(EventId::TracksProcessingDidFinish));
    EXPECT_EQ(controller.getPlayheadPosition(), 1500) << "the side length of before holds until DiscLayout";
    enterDiscLayout();
    // 1000 samples remain, so 1500 is pulled back to 999, the last sample.
    EXPECT_EQ(controller.getPlayheadPosition(), 999);

    m_log.clear();
    // States the controller has no case for must end in a log entry, even with a null event.
    controller.StateEntry(static_cast<StateId>(7), nullptr);
    controller.StateExit(StateId::Invalid, nullptr);
    EXPECT_TRUE(m_log.contains(R"(Expression failed     : !"Unknown StateEvent id in switch case")"));
}

TEST_F(VxAudioControllerTest, SettingsMessagesReachTheControllerThroughTheMessageHandler)
{
    addConstantTrack(1000, 0.1f);
    auto& controller = makeController();
    enterDiscLayout();

    auto log = std::make_shared<Quorvin::Test::GeneratorProbeLog>();
    // The chains were read on DiscLayout, so this one is unknown to the controller until the
    // message below arrives.
    m_side->setEffects(Quorvin::Test::probeEffects(log, 0.25f));
    VxMessageEffectSettingsChanged effects;
    // Delivered before the call returns, so no message loop has to be pumped.
    VxMessageHandler::postMessageSync(effects);
    controller.startPlayback();
    // 0.1 from the track plus the offset of 0.25.
    EXPECT_FLOAT_EQ(renderBlock().getSample(0, 0), 0.35f) << "the new side chain plays";

    m_settings->m_layout.m_lathe.m_input_sensitivity.assign(VX::Util::Units::decibel_t(-6.0));
    VxMessageLayoutSettingsChanged layout(VxMessagePayloadSettingsChanged(VX::Data::SettingsChangeOrigin::Unknown));
    VxMessageHandler::postMessageSync(layout);
    // -6 dB gives 10^(6/20), which is 10^0.3 or about 1.995.
    EXPECT_NEAR(controller.getInputSensitivityGain(), std::pow(10.0, 0.3), 1e-12);

    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(48000.0));
    VxMessageProjectSampleRateChanged rate;
    VxMessageHandler::postMessageSync(rate);
    controller.setPlayheadPosition(0);
    controller.offsetPlayheadPositionSeconds(0.01);
    // 0.01 s at 48000 Hz is 480 samples; with the old rate of 44100 it would be 441.
    EXPECT_EQ(controller.getPlayheadPosition(), 480);
}

TEST_F(VxAudioControllerTest, StartingWithoutAnOpenDeviceRaisesTheDeviceErrorAndStaysStopped)
{
    addConstantTrack(1000, 0.1f);
    auto& controller = makeController();
    enterDiscLayout();

    // No project rate: the device is left as it is, and there is none.
    VX::Lifecycle::clearProjectSampleRate();
    controller.handleMessageProjectSampleRateChanged(VxMessageProjectSampleRateChanged());
    m_device_handler->getAudioDeviceManager().closeAudioDevice();
    // The start must fail by raising an error, which is caught here so that its code can be
    // examined.
    auto error = raisedBy([&] { controller.startPlayback(); });
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->getErrorCode(), 250);
    EXPECT_FALSE(controller.isPlaying());

    // A device that refuses the project rate.
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(48000.0));
    controller.handleMessageProjectSampleRateChanged(VxMessageProjectSampleRateChanged());
    m_device_handler->getAudioDeviceManager().restartLastAudioDevice();
    useRefusingDevice(*m_device_handler);
    m_refused_rate = 48000.0;
    error = raisedBy([&] { controller.startPlayback(); });
    ASSERT_NE(error, nullptr);
    // A missing device and a refused rate give the same code, and in both cases playback stays
    // off.
    EXPECT_EQ(error->getErrorCode(), 250);
    EXPECT_FALSE(controller.isPlaying());
}

TEST_F(VxAudioControllerTest, AOneOutputDeviceGetsTheLeftChannelAndTheLeftMeter)
{
    addConstantTrack(2000, 0.5f);
    auto& controller = makeController();
    enterDiscLayout();
    controller.startPlayback();
    // A block of one channel stands for a device with one output.
    const auto block = renderBlock(512, 1);
    EXPECT_EQ(block.getSample(0, 0), 0.5f);
    EXPECT_EQ(block.getSample(0, 511), 0.5f);
    EXPECT_GT(controller.getCurrentVUValue(0), 0.0f);
    // 0 and not -1: playback is on, but no samples reach the right meter.
    EXPECT_EQ(controller.getCurrentVUValue(1), 0.0f);
    EXPECT_EQ(controller.getPlayheadPosition(), 512);

    // No channels means no samples to check, so the playhead alone shows that the 512 samples were
    // passed.
    EXPECT_EQ(renderBlock(512, 0).getNumChannels(), 0);
    EXPECT_EQ(controller.getPlayheadPosition(), 1024) << "without outputs playback still moves on";
}

TEST_F(VxAudioControllerTest, LocksOfTheControllerDoNotWaitForAWriterElsewhere)
{
    addConstantTrack(1000, 0.5f);
    auto& controller = makeController();
    enterDiscLayout();
    controller.startPlayback();

    // Held to the end of the test on this thread, while the controller works on another.
    VX::ProjectHandling::VxProjectDataLock writer(VX::ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
    // Another thread than the writer's: a thread asks for one project-data hold at a time.
    auto rendered = std::async(std::launch::async, [this, &controller] {
        const float first = renderBlock().getSample(0, 0);
        controller.skipPlayhead(true);
        return first;
    });
    // A time limit instead of a plain get, so that waiting for the lock shows as a failure with
    // its message.
    ASSERT_EQ(rendered.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the controller waited for the project-data lock";
    EXPECT_EQ(rendered.get(), 0.5f);
    // The block left the playhead at 512 in the only track, so the skip forward goes to the end of
    // the side.
    EXPECT_EQ(controller.getPlayheadPosition(), 1000);
}

// The kind of hold in force is process-wide: the message thread, holding nothing itself, must not read the
// sensitivity through a hold of another thread, which may end at any moment. Here it ends just while the
// settings are read; the access check reports a read through it.
TEST_F(VxAudioControllerTest, TheSensitivityIsNotReadThroughAHoldOfAnotherThread)
{
    m_settings->m_layout.m_lathe.m_input_sensitivity.assign(VX::Util::Units::decibel_t(-6.0));
    auto& controller = makeController();
    const Quorvin::Test::LogCapture log;
    // Three signals in turn: the writer holds the lock, the settings are being read, the writer
    // has let go.
    std::promise<void> held;
    std::promise<void> release;
    std::promise<void> released;
    // The future is moved into the thread, because get_future may be called once per promise.
    std::thread writer([&held, &released, releasing = release.get_future()] {
        {
            const VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessWrite,
                                                              VX_SOURCE_LOCATION());
            held.set_value();
            releasing.wait();
        }
        // Set behind the inner scope, when the lock has already been given back.
        released.set_value();
    });
    held.get_future().wait();
    auto releasedFuture = released.get_future();
    // Runs inside the settings request, before its access check, so the other thread's hold ends
    // at exactly that point. The promise can be set once; a second request would throw here.
    m_project->onSettingsRequest = [&release, &releasedFuture] {
        release.set_value();
        releasedFuture.wait();
    };
    controller.handleMessageLayoutSettingsChanged(
        VxMessageLayoutSettingsChanged(VxMessagePayloadSettingsChanged(VX::Data::SettingsChangeOrigin::Unknown)));
    // The hook refers to locals of this test, while the project lives on until TearDown.
    m_project->onSettingsRequest = nullptr;
    writer.join();

    // Neither a failed access check nor a failed attempt at the lock may appear: the controller
    // needs a hold of its own.
    EXPECT_FALSE(log.contains("isLockTypeCorrect()"));
    EXPECT_FALSE(log.contains("Try Lock Failed"));
    EXPECT_NEAR(controller.getInputSensitivityGain(), std::pow(10.0, 0.3), 1e-12);
}

TEST_F(VxAudioControllerTest, TheComponentPublishesOneControllerAndRemovesIt)
{
    VX::Lifecycle::VxComponent_AudioController component(m_project);
    EXPECT_EQ(component.getComponentId(), VX::Lifecycle::VxComponentId::AudioController);
    component.create();
    ASSERT_TRUE(InterfaceManager::isInterfaceRegistered<VxIAudioController>());
    auto* registered = InterfaceManager::getTypedInterface<VxIAudioController>();
    // A second create must throw and leave the first controller registered, as the unchanged
    // pointer shows.
    EXPECT_THROW(component.create(), std::exception);
    EXPECT_EQ(InterfaceManager::getTypedInterface<VxIAudioController>(), registered);
    component.destroy();
    EXPECT_FALSE(InterfaceManager::isInterfaceRegistered<VxIAudioController>());
}
