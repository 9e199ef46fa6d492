/*
 * Checks the groove layout of a record side by laying out synthetic sine tracks and comparing the
 * resulting pitch, depth, radius and excursion samples with numbers worked out by hand. Most tests
 * follow one path: helpers build audio, a side that points to it, and settings, then a layout
 * object ties these to a buffer, and createLayout fills the buffer under a job control. The
 * buffer, the control's progress value and the used capacity are read only after that call.
 * Expected values rest on the default settings, so changing a default moves many of them. The
 * error tests add a fixture that installs the handlers needed to raise errors and read their text.
 */
#include "SignalProcessing/Layout/VxGrooveLayout.h"

#include "ExceptionHandling/IExceptionHandlerOS.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/ErrorHandler/VxErrorDataTypes.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "SignalProcessing/Processors/VxAudioProcessorGain.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include "../Infrastructure/ErrorHandler/FakeTranslation.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using VX::Data::VxGrooveBuffer;
using VX::SignalProcessing::VxGrooveLayout;
using VX::SignalProcessing::VxGrooveLayoutKestrane;
using VX::SignalProcessing::VxGrooveLayoutModel;
using VX::SignalProcessing::VxGrooveLayoutPitch18;
using VX::SignalProcessing::VxGrooveLayoutSettings;
using VX::SignalProcessing::VxGrooveLayoutSide;
using VX::SignalProcessing::VxGrooveLayoutTrack;
using VX::SignalProcessing::VxGrooveLayoutVMS80;
using VX::ThreadPool::VxJobControlObject;

namespace
{
// The phase is computed from the sample index each time, so no rounding error builds up over long
// tracks. The right channel is the exact negative of the left, so the two always sum to zero.
// Sample 0 is 0 in both.
juce::AudioBuffer<float> makeLayoutSine(double sampleRate, int samples, double frequency = 1000.0, float level = 1.0f)
{
    juce::AudioBuffer<float> audio(2, samples);
    for (int i = 0; i < samples; ++i)
    {
        const auto value = static_cast<float>(level * std::sin(2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate));
        audio.setSample(0, i, value);
        audio.setSample(1, i, -value);
    }
    return audio;
}

// A side of back-to-back tracks over the given audio buffers.
struct LayoutSideFixture
{
    // The tracks of the side hold pointers into the audio member, so the fixture has to outlive
    // every layout that uses it. A copied fixture would have tracks that still point at the
    // buffers of the one it was copied from.
    explicit LayoutSideFixture(std::vector<juce::AudioBuffer<float>> trackAudio) : audio(std::move(trackAudio))
    {
        // The overrun tests expect this label back as the Side value of the error.
        side.label = "B";
        // This walks the member, not the parameter, which has been moved from by now. Each track's
        // count equals the length of its buffer; the test of a track that is too short breaks that
        // match on purpose.
        for (const auto& buffer : audio)
            side.tracks.push_back({&buffer, buffer.getNumSamples(), {}});
    }

    // Adding or removing buffers after construction could move the elements and leave the track
    // pointers dangling.
    std::vector<juce::AudioBuffer<float>> audio;
    VxGrooveLayoutSide side;
};

// Everything but speed and sample rate keeps its default. The expected numbers in the tests imply
// what those are: among others a lead-in from radius 150 mm to 146 mm at 1 mm per revolution, an
// audio pitch of 0.08 mm, and a program area that ends at 60 mm.
VxGrooveLayoutSettings layoutSettingsAt(double sampleRate, bool thirtyThree = true)
{
    VxGrooveLayoutSettings settings;
    settings.sampleRate = sampleRate;
    settings.thirtyThreeRpm = thirtyThree;
    return settings;
}

VxJobControlObject makeLayoutControl()
{
    return VxJobControlObject(nullptr, VX::Util::VxUuid::createRandom(), VX::ThreadPool::VxJobGroupId::GrooveProcessing);
}

// Collects the failed checks of its scope instead of reacting to them.
class GrooveLayoutCheckRecorder
{
public:
    // The mode member is built first, so failed checks already go to the user action when the
    // action is pushed. The lambda keeps a reference to the vector, which therefore has to outlive
    // the recorder. Each expression is copied into a string, so nothing depends on how long the
    // passed pointer stays valid.
    explicit GrooveLayoutCheckRecorder(std::vector<std::string>& expressions)
        : m_mode(VX::Util::VxAssertionMode::UserAction)
    {
        VX::Util::VxAssertionControl::pushUserAction(
            [&expressions](VxSourceLocationInfo, const char* expression) { expressions.emplace_back(expression); });
    }
    // The body runs before the members are destroyed, so the action is popped first and the mode
    // changer goes last, the reverse of construction.
    ~GrooveLayoutCheckRecorder() { VX::Util::VxAssertionControl::popUserAction(); }

private:
    VX::Util::VxTemporaryAssertionModeChanger m_mode;
};

// Error handler and message handler for the tests that expect a raised error.
class GrooveLayoutErrorTest : public testing::Test
{
protected:
    // The translation handler is registered before the two components are created, and TearDown
    // undoes the three steps in reverse, so neither component exists without it.
    void SetUp() override
    {
        InterfaceManager::setInterface<VX::Resources::VxITextTranslationHandler>(&m_translation);
        m_message_handler.create();
        m_error_handler.create();
    }
    void TearDown() override
    {
        m_error_handler.destroy();
        m_message_handler.destroy();
        InterfaceManager::removeInterface<VX::Resources::VxITextTranslationHandler>();
    }

    // Returns a null pointer when the action ends without an error, which is how callers tell a
    // finished layout from a refused one. Only VxError is caught; another exception type escapes
    // and fails the test. The shared pointer keeps the record alive after the exception is gone.
    static std::shared_ptr<VX::ErrorHandling::VxErrorData_Base> raisedByLayout(const std::function<void()>& action)
    {
        try
        {
            action();
        }
        catch (const VX::ErrorHandling::VxError& error)
        {
            return error.getErrorData();
        }
        return {};
    }

private:
    FakeTranslation m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
};
} // namespace

// One revolution takes 1.8 s at 33 1/3 rpm and 4/3 s at 45 rpm, so 44100 * 1.8 = 79380 samples and
// 48000 * 4/3 = 64000. The safety groove spans 1.4 revolutions: 1.4 * 79380 = 111132 and 1.4 *
// 64000 = 89600.
TEST(VxGrooveLayout, DerivesTheTimelineFromSampleRateSpeedAndDiameters)
{
    struct Case
    {
        VxGrooveLayoutModel model;
        double sampleRate;
        bool thirtyThree;
        std::int32_t revolution;
        int leadIn;
        int safety;
        int marker;
    };
    // Lead-in of 4 mm at 1 mm per revolution, Pitch18 lead-ins of 2.5 revolutions; markers of 1 s.
    const Case cases[] = {
        {VxGrooveLayoutModel::VMS80, 44100.0, true, 79380, 4 * 79380, 111132, 44100},
        {VxGrooveLayoutModel::Kestrane, 48000.0, false, 64000, 4 * 64000, 89600, 48000},
        {VxGrooveLayoutModel::Pitch18, 44100.0, true, 79380, 198450, 111132, 44100},
        {VxGrooveLayoutModel::Pitch18, 48000.0, false, 64000, 160000, 89600, 48000},
    };
    for (const auto& c : cases)
    {
        auto settings = layoutSettingsAt(c.sampleRate, c.thirtyThree);
        // Set for every model, though it shows only in the Pitch18 rows: 2.5 * 79380 = 198450. The
        // VMS80 and Kestrane rows still expect the four revolutions that follow from the
        // diameters.
        settings.leadInRevolutions = 2.5;
        // The side has no tracks and createLayout is not called, so these values must be available
        // from construction alone.
        const VxGrooveLayoutSide side;
        VxGrooveBuffer buffer;
        const VxGrooveLayout layout(c.model, settings, side, buffer);
        EXPECT_EQ(layout.getSamplesPerRevolution(), c.revolution);
        EXPECT_EQ(layout.getSamplesPerRevolution() / 2, c.revolution / 2);
        EXPECT_EQ(layout.getLeadInSamples(), c.leadIn) << static_cast<int>(c.model);
        EXPECT_EQ(layout.getSafetySamples(), c.safety);
        EXPECT_EQ(layout.getMarkerSamples(), c.marker);
        // The start lies outside the 150 mm lead-in radius by what the safety groove travels, 1.4
        // revolutions of 0.11 mm, which gives 150.154 mm at either speed.
        EXPECT_FLOAT_EQ(layout.getStartRadius(), 150.0f + 0.11f * 1.4f);
    }
    // The Pitch18 lead-in does not depend on the diameters.
    auto settings = layoutSettingsAt(44100.0);
    settings.leadInRevolutions = 2.5;
    // By the diameter rule this end would mean (300 - 250) / 2 = 25 mm, or 25 revolutions at 1 mm.
    // The expected count stays at 2.5 revolutions.
    settings.leadInEndDiameter = 250.0;
    const VxGrooveLayoutSide side;
    VxGrooveBuffer buffer;
    EXPECT_EQ(VxGrooveLayoutPitch18(settings, side, buffer).getLeadInSamples(), 198450);
}

TEST(VxGrooveLayout, FixedPitchLayoutHasRampsSecondWidthZonesMarkersAndAConcentricLockOut)
{
    constexpr double fs = 44100.0;
    LayoutSideFixture fixture({makeLayoutSine(fs, 100000), makeLayoutSine(fs, 120000), makeLayoutSine(fs, 90000)});
    auto settings = layoutSettingsAt(fs);
    settings.markerTime = 0.5;
    VxGrooveBuffer buffer;
    VxGrooveLayoutVMS80 layout(settings, fixture.side, buffer);
    auto control = makeLayoutControl();
    layout.createLayout(control);

    const int safety = 111132;
    const int leadIn = 4 * 79380;
    // The buffer is laid out as safety groove, lead-in, audio and lead-out without gaps, so the
    // audio starts at 111132 + 317520 = 428652.
    const int audioStart = safety + leadIn;
    const int audio = 310000;
    // 0.1 s at 44100 Hz, the length shared by the pitch ramps and the depth fades checked below.
    const int ramp = 4410;
    const int marker = 22050;
    ASSERT_EQ(buffer.getAudioStartSample(), audioStart);
    ASSERT_EQ(buffer.getAudioSampleCount(), audio);
    const int leadOut = buffer.getLeadOutSampleCount();
    ASSERT_EQ(buffer.getNumSamples(), audioStart + audio + leadOut);
    EXPECT_EQ(control.getValue(), 100);

    const float* pitch = buffer.getReadPointer(VxGrooveBuffer::Pitch);
    const float* depth = buffer.getReadPointer(VxGrooveBuffer::Depth);
    // Sample 0 lies in the safety groove, which has its own pitch of 0.11 and is cut at the second
    // width's depth of 0.05 rather than the basic 0.03.
    EXPECT_FLOAT_EQ(pitch[0], 0.11f);
    EXPECT_FLOAT_EQ(depth[0], 0.05f);
    // The lead-in ramps from the safety pitch to its own over 0.1 s and fades its second width out.
    EXPECT_FLOAT_EQ(pitch[safety], 0.11f);
    EXPECT_FLOAT_EQ(pitch[safety + ramp], 1.0f);
    // Well before the fade, so the lead-in still has the full 0.05. The fade takes its 4410
    // samples from the end of the lead-in and reaches 0.03 exactly on the last sample, leaving one
    // step of 0.02 / 4410 on the sample before it.
    EXPECT_FLOAT_EQ(depth[safety + 1000], 0.05f);
    EXPECT_FLOAT_EQ(depth[audioStart - 2], 0.03f + 0.02f / ramp);
    EXPECT_FLOAT_EQ(depth[audioStart - 1], 0.03f);
    // The audio: basic depth and the fixed pitch reached by a 0.1 s ramp from the lead-in pitch.
    EXPECT_FLOAT_EQ(pitch[audioStart], 1.0f);
    // Halfway down the ramp the pitch is midway between 1.0 and 0.08, that is 0.54.
    EXPECT_FLOAT_EQ(pitch[audioStart + ramp / 2], 1.0f + (0.08f - 1.0f) * 0.5f);
    EXPECT_FLOAT_EQ(pitch[audioStart + ramp], 0.08f);
    EXPECT_FLOAT_EQ(depth[audioStart + 30000], 0.03f);
    // Two marker bands, each ending at a track boundary, and none after the last track.
    for (const int boundary : {audioStart + 100000, audioStart + 220000})
    {
        // The band covers the 22050 samples before the boundary, so this is the last sample it
        // does not touch. Its middle lies 11025 samples from either end, beyond both 4410-sample
        // ramps, where the full 1 mm is added to the 0.08 mm pitch. The boundary sample already
        // belongs to the next track and is back at the basic values.
        EXPECT_FLOAT_EQ(pitch[boundary - marker - 1], 0.08f);
        EXPECT_FLOAT_EQ(pitch[boundary - marker / 2], 1.08f);
        EXPECT_FLOAT_EQ(depth[boundary - marker / 2], 0.05f);
        EXPECT_FLOAT_EQ(pitch[boundary], 0.08f);
        EXPECT_FLOAT_EQ(depth[boundary], 0.03f);
    }
    EXPECT_FLOAT_EQ(pitch[audioStart + audio - 1], 0.08f);

    // The lead-out spirals at its pitch to the lock-out diameter, whose revolution is concentric and wide.
    const int n = audioStart + audio;
    const double* radius = buffer.getRadiusData();
    EXPECT_FLOAT_EQ(pitch[n + ramp], 4.0f);
    const int lockOut = buffer.getNumSamples() - 79380;
    // The length is one lock-out revolution plus the revolutions needed at 4 mm each to get from
    // the last audio radius to 53 mm. It is computed as if the full pitch applied throughout; the
    // ramps make the groove stop a little short of that, as checked below.
    EXPECT_EQ(leadOut, 79380 + juce::roundToInt((radius[n - 1] - 53.0) / 4.0 * 79380));
    for (int i = lockOut; i < buffer.getNumSamples(); ++i)
        ASSERT_EQ(pitch[i], 0.0f) << i;
    // Exact equality is possible because the pitch is 0 over the whole revolution, so the radius
    // gets no further change.
    EXPECT_EQ(radius[lockOut], radius[buffer.getNumSamples() - 1]);
    // The ramp into the lead-out pitch and its fade-out travel 0.1 s at half the pitch each.
    EXPECT_NEAR(radius[lockOut], 53.0 + 2 * 0.5 * 4410.0 / 79380 * 4.0, 0.01);
    EXPECT_FLOAT_EQ(depth[buffer.getNumSamples() - 1], 0.05f);
    EXPECT_FLOAT_EQ(depth[n + 10], 0.03f);
    // The used share is counted from the lead-in end radius of 146 mm to the last audio sample,
    // over the 86 mm down to the audio end radius of 60 mm. The lead-out does not count.
    EXPECT_DOUBLE_EQ(layout.getUsedCapacity(), (146.0 - radius[n - 1]) / (146.0 - 60.0));
}

// Older projects hold tracks of no samples. Such a track is no boundary: the groove is the one its side would have
// without it, with one marker band per boundary between tracks that hold audio.
TEST(VxGrooveLayout, ATrackOfNoSamplesAddsNoMarkerBand)
{
    constexpr double fs = 44100.0;
    auto settings = layoutSettingsAt(fs);
    settings.markerTime = 0.5;
    // A lock-out just inside the audio's end keeps the lead-out short.
    settings.lockOutDiameter = 291.0;
    // Each call builds its own fixture, layout and control, so no state carries over between track
    // lists. Fixture and layout are gone once the buffer is returned, and the comparisons below
    // read nothing but the buffer.
    const auto layOut = [&settings](const std::vector<int>& trackSamples) {
        std::vector<juce::AudioBuffer<float>> audio;
        for (const int samples : trackSamples)
            audio.push_back(makeLayoutSine(fs, samples));
        LayoutSideFixture fixture(std::move(audio));
        VxGrooveBuffer buffer;
        VxGrooveLayoutVMS80 layout(settings, fixture.side, buffer);
        auto control = makeLayoutControl();
        layout.createLayout(control);
        return buffer;
    };
    const auto channel = [](const VxGrooveBuffer& buffer, VxGrooveBuffer::Channel index) {
        const float* values = buffer.getReadPointer(index);
        return std::vector<float>(values, values + buffer.getNumSamples());
    };

    const auto reference = layOut({100000, 120000});
    const float* pitch = reference.getReadPointer(VxGrooveBuffer::Pitch);
    // The band before this boundary is 22050 samples long, so 11025 samples back is its middle,
    // where the added pitch and depth are at their full value.
    const int boundary = reference.getAudioStartSample() + 100000;
    ASSERT_FLOAT_EQ(pitch[boundary - 11025], 1.08f) << "the one band before the boundary";
    ASSERT_FLOAT_EQ(reference.getReadPointer(VxGrooveBuffer::Depth)[boundary - 11025], 0.05f);
    ASSERT_FLOAT_EQ(pitch[boundary + 120000 - 11025], 0.08f) << "no band after the last track";

    // Empty tracks stand in the middle, at the end, at the start and in a row. Were they counted
    // as boundaries, the first list would put two bands on the same spot, and the second would put
    // one at the end of the audio, where the reference has none.
    const std::vector<std::vector<int>> cases = {{100000, 0, 120000}, {100000, 120000, 0}, {0, 100000, 120000},
                                                 {100000, 0, 0, 120000, 0}};
    for (const auto& tracks : cases)
    {
        SCOPED_TRACE(testing::PrintToString(tracks));
        const auto buffer = layOut(tracks);
        // Equal lengths are a precondition for the sample comparisons, and as the audio is the
        // same length they also mean that the lead-out did not change.
        ASSERT_EQ(buffer.getNumSamples(), reference.getNumSamples());
        EXPECT_TRUE(channel(buffer, VxGrooveBuffer::Pitch) == channel(reference, VxGrooveBuffer::Pitch));
        EXPECT_TRUE(channel(buffer, VxGrooveBuffer::Depth) == channel(reference, VxGrooveBuffer::Depth));
    }
}

TEST(VxGrooveLayout, WithoutSafetyGrooveTheLeadInRampsFromZeroAtTheSameStartRadius)
{
    constexpr double fs = 48000.0;
    LayoutSideFixture fixture({makeLayoutSine(fs, 50000)});
    auto settings = layoutSettingsAt(fs, false);
    settings.safetyGroove = false;
    VxGrooveBuffer buffer;
    VxGrooveLayoutKestrane layout(settings, fixture.side, buffer);
    auto control = makeLayoutControl();
    layout.createLayout(control);
    EXPECT_EQ(buffer.getAudioStartSample(), 4 * 64000);
    EXPECT_FLOAT_EQ(buffer.getStartRadius(), 150.0f + 0.11f * 1.4f);
    const float* pitch = buffer.getReadPointer(VxGrooveBuffer::Pitch);
    // No safety groove comes before the lead-in, so there is no earlier pitch to ramp from. The
    // ramp is 0.1 s or 4800 samples at 48 kHz, so sample 2400 is halfway from 0 to 1 mm.
    EXPECT_EQ(pitch[0], 0.0f);
    EXPECT_FLOAT_EQ(pitch[2400], 0.5f);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(VxGrooveBuffer::Depth)[0], 0.05f);
}

// Without the safety groove the lead-in ends 1.4 safety pitches outside its end diameter, and the Pitch18 lead-in
// counts revolutions, not millimetres: a short side then ends before the program area begins, and uses none of it.
TEST(VxGrooveLayout, AGrooveThatEndsBeforeTheProgramAreaUsesNoneOfIt)
{
    constexpr double fs = 44100.0;
    struct Case
    {
        const char* name;
        VxGrooveLayoutModel model;
        bool safetyGroove;
        double leadInRevolutions;
        int samples;
    };
    // Worked for the Kestrane row: the lead-in ends near 146.154 mm. The 88200 samples are 1.11
    // revolutions, and at 0.08 mm plus the ramp down from the lead-in pitch they travel about 0.11
    // mm, so the audio ends just outside 146 mm. In the Pitch18 row 2.5 revolutions reach only
    // about 147.5 mm.
    const Case cases[] = {
        {"VMS80 without safety groove, 1 s", VxGrooveLayoutModel::VMS80, false, 3.0, 44100},
        {"Kestrane without safety groove, 2 s", VxGrooveLayoutModel::Kestrane, false, 3.0, 88200},
        {"Pitch18 of 2.5 lead-in revolutions, 1 s", VxGrooveLayoutModel::Pitch18, true, 2.5, 44100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LayoutSideFixture fixture({makeLayoutSine(fs, c.samples)});
        auto settings = layoutSettingsAt(fs);
        settings.safetyGroove = c.safetyGroove;
        settings.leadInRevolutions = c.leadInRevolutions;
        VxGrooveBuffer buffer;
        VxGrooveLayout layout(c.model, settings, fixture.side, buffer);
        auto control = makeLayoutControl();
        layout.createLayout(control);
        const int lastAudioSample = buffer.getAudioStartSample() + buffer.getAudioSampleCount() - 1;
        // Secures the premise: if a changed default let the groove reach the program area, the
        // zero expected below would no longer be the right answer.
        ASSERT_GT(buffer.getRadiusData()[lastAudioSample], settings.leadInEndDiameter / 2);
        EXPECT_EQ(layout.getUsedCapacity(), 0.0);
        EXPECT_GT(buffer.getLeadOutSampleCount(), 0);
    }
}

TEST(VxGrooveLayout, FullScaleSineReachesThePeakVelocityAndScalesWithSensitivityAndPeakVelocity)
{
    constexpr double fs = 44100.0;
    struct Case
    {
        double inputSensitivity;
        double peakVelocity;
        double expectedPeak;
    };
    // A sensitivity of 6 dB divides the velocity by about 2, giving 4.01, and -100 dB multiplies
    // it by 1e5, giving 8e5. The peak velocity itself scales the result linearly.
    const Case cases[] = {{0.0, 8.0, 8.0}, {6.0, 8.0, 8.0 * std::pow(10.0, -6.0 / 20.0)}, {0.0, 16.0, 16.0}, {-100.0, 8.0, 8.0e5}};
    for (const auto& c : cases)
    {
        LayoutSideFixture fixture({makeLayoutSine(fs, 44100)});
        auto settings = layoutSettingsAt(fs);
        settings.inputSensitivity = c.inputSensitivity;
        settings.peakVelocity = c.peakVelocity;
        settings.audioEndDiameter = 20.0;
        settings.lockOutDiameter = 10.0;
        VxGrooveBuffer buffer;
        VxGrooveLayoutVMS80 layout(settings, fixture.side, buffer);
        auto control = makeLayoutControl();
        layout.createLayout(control);
        float peak = 0.0f;
        // The peak is searched in the second half of the one-second track, clear of whatever
        // happens at the start of the audio. That half holds 500 periods of the 1 kHz sine, enough
        // to come close to its true peak.
        for (int i = buffer.getAudioStartSample() + 22050; i < buffer.getAudioStartSample() + 44100; ++i)
            peak = std::max(peak, buffer.getStylusVelocityLeft(i));
        EXPECT_NEAR(peak, c.expectedPeak, c.expectedPeak * 0.01) << c.inputSensitivity << " dB, " << c.peakVelocity;
    }
}

TEST(VxGrooveLayout, SideAndTrackEffectsRunBeforeTheGrooveChainAndBypassCopiesTheAudioScaled)
{
    constexpr double fs = 48000.0;
    LayoutSideFixture fixture({makeLayoutSine(fs, 1000, 1000.0, 0.5f)});
    auto settings = layoutSettingsAt(fs, false);
    settings.debugBypassPreProcessing = true;
    // Works out to about 0.018, so the 0.5 peak of the input becomes an excursion of about 0.009.
    // The comparison below is exact: the bypass has to apply this same single-precision factor in
    // one multiplication, and a regrouped calculation could differ in the last bit.
    const float k = static_cast<float>(8.0 * 10.0 * 1.4142135623730951 / 6283.185307179586);
    // A buffer as long as the audio suffices for the audio step alone.
    VxGrooveBuffer buffer(1000);
    VxGrooveLayoutKestrane(settings, fixture.side, buffer).processAudioGroove(0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(buffer.getReadPointer(VxGrooveBuffer::LeftExcursion)[i], fixture.audio[0].getSample(0, i) * k) << i;

    // A muting side effect silences the groove of every layout that runs the chain.
    fixture.side.createProcessors = [] {
        VX::SignalProcessing::VxAudioProcessorChain chain;
        chain.add(std::make_unique<VX::SignalProcessing::VxAudioProcessorGain>(-200.0f));
        return chain;
    };
    settings.debugBypassPreProcessing = false;
    // The buffer still holds the bypass result with values up to about 0.009. Readings near zero
    // therefore prove that this run wrote its own samples and that the side's effect was applied.
    VxGrooveLayoutVMS80(settings, fixture.side, buffer).processAudioGroove(0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_NEAR(buffer.getReadPointer(VxGrooveBuffer::LeftExcursion)[i], 0.0f, 1e-9f) << i;
}

namespace
{
// Stands in for the process's crash handler and notes the threads that asked for their crash handling.
class ThreadRecordingCrashHandler final : public Ostrel::Lib::ExceptionHandling::IExceptionHandlerOS
{
public:
    // Installing returns the handler that was active before, which the destructor puts back.
    // Copying is deleted because a second object would restore the handler a second time.
    ThreadRecordingCrashHandler() : m_previous(Ostrel::Lib::ExceptionHandling::setExceptionHandlerOS(this)) {}
    ~ThreadRecordingCrashHandler() override { Ostrel::Lib::ExceptionHandling::setExceptionHandlerOS(m_previous); }
    ThreadRecordingCrashHandler(const ThreadRecordingCrashHandler&) = delete;
    ThreadRecordingCrashHandler& operator=(const ThreadRecordingCrashHandler&) = delete;

    void setProcessExceptionHandlers(const Ostrel::Lib::ExceptionHandling::CrashCallback&) override {}
    void setThreadExceptionHandlers(const Ostrel::Lib::ExceptionHandling::CrashCallback&) override
    {
        // The calls come from the threads that ask for crash handling, so the list is guarded here
        // and in the lookup.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_threads.push_back(std::this_thread::get_id());
    }
    std::string getCrashDumpFilePath() override { return {}; }

    bool hasInstalledFor(std::thread::id thread)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return std::find(m_threads.begin(), m_threads.end(), thread) != m_threads.end();
    }

private:
    Ostrel::Lib::ExceptionHandling::IExceptionHandlerOS* m_previous;
    std::mutex m_mutex;
    std::vector<std::thread::id> m_threads;
};

// Notes the thread it processes on.
class ThreadNotingProcessor final : public VX::SignalProcessing::VxAudioProcessor
{
public:
    // The processor keeps a reference, so the id has to outlive the chain that owns the processor.
    // The test declares its ids before the chains for that reason.
    explicit ThreadNotingProcessor(std::thread::id& thread) : m_thread(thread) {}
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    // Writes without a lock. The test reads the id only once the processing call has returned.
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override { m_thread = std::this_thread::get_id(); }

private:
    std::thread::id& m_thread;
};
} // namespace

// A crash while the right channel is filtered is reported as on every other thread of the application.
TEST(VxGrooveLayout, TheRightChannelsThreadHasTheCrashHandlingOfTheApplicationsThreads)
{
    // Has to exist before the channels are processed, or the request of the right channel's thread
    // would go to the previous handler and not be recorded.
    ThreadRecordingCrashHandler crashHandler;
    std::thread::id left;
    std::thread::id right;
    std::array<VX::SignalProcessing::VxAudioProcessorChain, 2> chains;
    chains[0].add(std::make_unique<ThreadNotingProcessor>(left));
    chains[1].add(std::make_unique<ThreadNotingProcessor>(right));
    std::vector<float> samples(64, 0.5f);
    // One block of 64 samples serves as two channels of 32, the right one starting at the middle.
    float* channels[2] = {samples.data(), samples.data() + 32};
    VxGrooveLayout::processGrooveChannels(chains, channels, 32);

    // A default id means that the right processor never ran. Without this check the comparison
    // with the left id would pass in that case too.
    ASSERT_NE(right, std::thread::id());
    EXPECT_NE(right, left) << "the right channel runs on a thread of its own";
    EXPECT_TRUE(crashHandler.hasInstalledFor(right));
}

TEST(VxGrooveLayout, AutomatedLayoutsAgreeAcrossPitchComputersWithNeutralOffsets)
{
    constexpr double fs = 44100.0;
    LayoutSideFixture fixture({makeLayoutSine(fs, 200000, 200.0, 1.0f)});
    auto settings = layoutSettingsAt(fs);
    settings.automationEnabled = true;
    settings.leadInRevolutions = 4.0; // the same lead-in as the diameters give
    std::vector<std::vector<float>> pitches;
    for (const auto model : {VxGrooveLayoutModel::Pitch18, VxGrooveLayoutModel::Kestrane, VxGrooveLayoutModel::VMS80})
    {
        VxGrooveBuffer buffer;
        VxGrooveLayout layout(model, settings, fixture.side, buffer);
        auto control = makeLayoutControl();
        layout.createLayout(control);
        const float* pitch = buffer.getReadPointer(VxGrooveBuffer::Pitch);
        // The channel is copied because the buffer ends with this pass of the loop, while the
        // comparison needs the pitches of all three models.
        pitches.emplace_back(pitch, pitch + buffer.getNumSamples());
        // The pitch control holds the final pitch over the last half revolution of the audio.
        const int audioEnd = buffer.getAudioStartSample() + buffer.getAudioSampleCount();
        // 39690 is half of the 79380 samples of a revolution.
        for (int i = audioEnd - 39690; i < audioEnd; ++i)
            ASSERT_EQ(pitch[i], pitch[audioEnd - 1]) << i;
    }
    // Pitch18 and Kestrane have to agree bit for bit. VMS80 gets a tolerance of 1e-5, taken
    // relative to the pitch above 1 and as an absolute value below it, so that small pitches do
    // not demand more than single precision gives.
    EXPECT_EQ(pitches[0], pitches[1]);
    ASSERT_EQ(pitches[0].size(), pitches[2].size());
    for (std::size_t i = 0; i < pitches[0].size(); ++i)
        ASSERT_NEAR(pitches[2][i], pitches[0][i], 1e-5 * std::max(1.0f, std::abs(pitches[0][i]))) << i;
}

// The "Create Layout" lines up to the first double blank: the label and where the numbers start.
std::vector<std::string> createLayoutLines(const Quorvin::Test::LogCapture& log)
{
    // Searching backwards from position 0 matches only at the very start, so this is a prefix
    // test. A line without a double blank is kept whole, because substr then receives npos as its
    // length.
    std::vector<std::string> lines;
    for (const auto& text : log.texts())
        if (text.rfind("Create Layout", 0) == 0)
            lines.push_back(text.substr(0, text.find("  ")));
    return lines;
}

TEST(VxGrooveLayout, ACompleteLayoutReportsItsStopwatchPointsInOrder)
{
    constexpr double fs = 44100.0;
    LayoutSideFixture fixture({makeLayoutSine(fs, 10000)});
    const auto settings = layoutSettingsAt(fs);
    VxGrooveBuffer buffer(0);
    VxGrooveLayoutVMS80 layout(settings, fixture.side, buffer);
    auto control = makeLayoutControl();
    // Capture starts after the layout has been constructed, so the list compared below comes from
    // the createLayout call. It must match in full and in order, and an extra or missing line
    // fails it.
    Quorvin::Test::LogCapture log;
    layout.createLayout(control);
    EXPECT_EQ(control.getValue(), 100);
    EXPECT_EQ(createLayoutLines(log),
              (std::vector<std::string>{"Create Layout, Point: Start", "Create Layout, Point: Parameters Initialized.",
                                        "Create Layout, Point: Groove Buffer Created.",
                                        "Create Layout, Point: Audio Groove Processing Finished.",
                                        "Create Layout, Point: Groove Depth Processing Finished.",
                                        "Create Layout, Point: Groove Layout Finished.",
                                        "Create Layout, Point: Lead Out Layout Finished.", "Create Layout, Duration"}));
}

TEST(VxGrooveLayout, CancelledLayoutLeavesAnEmptyBufferNoCapacityAndNoReport)
{
    constexpr double fs = 44100.0;
    LayoutSideFixture fixture({makeLayoutSine(fs, 10000)});
    const auto settings = layoutSettingsAt(fs);
    // Starts with 5 samples, so a length of 0 afterwards shows that the cancelled run cleared the
    // buffer instead of leaving it alone.
    VxGrooveBuffer buffer(5);
    VxGrooveLayoutVMS80 layout(settings, fixture.side, buffer);
    auto control = makeLayoutControl();
    control.setCancelled(true);
    Quorvin::Test::LogCapture log;
    layout.createLayout(control);
    EXPECT_EQ(buffer.getNumSamples(), 0);
    EXPECT_EQ(layout.getUsedCapacity(), 0.0);
    // Cancelled before the start, the run still moves its progress to 40 before it gives up, and
    // never reaches 100.
    EXPECT_EQ(control.getValue(), 40);
    EXPECT_TRUE(createLayoutLines(log).empty());
}

TEST(VxGrooveLayout, KestraneGrooveFragmentIsAConstantPitchSpiralOfTheDebugLength)
{
    constexpr double fs = 48000.0;
    LayoutSideFixture fixture({makeLayoutSine(fs, 30000), makeLayoutSine(fs, 20000)});
    auto settings = layoutSettingsAt(fs, false);
    settings.debugWriteGrooveFragment = true;
    settings.debugGroovePitch = 0.25;
    settings.debugGrooveStartDiameter = 280.0;
    // 0.1 s is 4800 samples at 48 kHz, just the length of the ramp, so the band covers samples
    // 25200 to 30000. At its middle, sample 27600, the fade-in factor 2400 / 4800 and the fade-out
    // factor 2399 / 4800 multiply to about 0.25, which is added to the 0.25 mm debug pitch.
    settings.markerTime = 0.1;
    VxGrooveBuffer buffer;
    VxGrooveLayoutKestrane layout(settings, fixture.side, buffer);
    auto control = makeLayoutControl();
    layout.createLayout(control);
    // Ten revolutions of 64000 samples, although the tracks hold just 50000. The length of a
    // fragment comes from the debug settings, and the whole of it counts as audio.
    ASSERT_EQ(buffer.getNumSamples(), 640000);
    EXPECT_EQ(buffer.getAudioStartSample(), 0);
    EXPECT_EQ(buffer.getAudioSampleCount(), 640000);
    EXPECT_EQ(buffer.getLeadOutSampleCount(), 0);
    EXPECT_EQ(layout.getUsedCapacity(), 0.0);
    const double* radius = buffer.getRadiusData();
    EXPECT_EQ(radius[0], 140.0);
    // Past the marker band of the first turn every turn falls by the debug pitch.
    for (int turn = 1; turn < 9; ++turn)
        EXPECT_NEAR(radius[turn * 64000] - radius[(turn + 1) * 64000], 0.25, 1e-6) << turn;
    // The marker band before the track boundary is still added; a band no longer than the ramp fades in and
    // out over its whole length.
    EXPECT_NEAR(buffer.getReadPointer(VxGrooveBuffer::Pitch)[30000 - 2400], 0.25 + 2400.0 / 4800 * 2399.0 / 4800, 1e-6);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(VxGrooveBuffer::Pitch)[30000], 0.25f);
    // Far beyond the 50000 samples of track audio the spiral goes on at the same pitch.
    EXPECT_FLOAT_EQ(buffer.getReadPointer(VxGrooveBuffer::Pitch)[600000], 0.25f);
}

TEST_F(GrooveLayoutErrorTest, OverrunReportsTheExcessRoundedButAtLeastOnePercent)
{
    constexpr double fs = 44100.0;
    LayoutSideFixture fixture({makeLayoutSine(fs, 30000)});
    auto settings = layoutSettingsAt(fs);
    settings.markerTime = 0.1;
    double lastRadius = 0.0;
    {
        VxGrooveBuffer buffer;
        VxGrooveLayoutVMS80 layout(settings, fixture.side, buffer);
        auto control = makeLayoutControl();
        layout.createLayout(control);
        // This first run measures where the audio ends, so the cases below can place the edge of
        // the program area relative to it.
        lastRadius = buffer.getRadiusData()[buffer.getAudioStartSample() + buffer.getAudioSampleCount() - 1];
    }
    const double leadInEnd = 146.0;
    struct Case
    {
        VxGrooveLayoutModel model;
        double usage;
        const char* excess;
        const char* function;
    };
    // A usage of 1.024 is 2.4 percent too much and rounds to 2. A usage of 1.001 is 0.1 percent,
    // which would round to 0 and is reported as 1. A usage of exactly 1.0 still fits.
    const Case cases[] = {
        {VxGrooveLayoutModel::VMS80, 1.024, "2", "VxGrooveLayoutVMS80::processLeadOut"},
        {VxGrooveLayoutModel::Pitch18, 1.001, "1", "VxGrooveLayoutPitch18::processLeadOut"},
        {VxGrooveLayoutModel::Kestrane, 1.0, nullptr, nullptr},
    };
    // Four revolutions equal the lead-in that the diameters give, so the radius measured with
    // VMS80 also holds for the Pitch18 case.
    settings.leadInRevolutions = 4.0;
    for (const auto& c : cases)
    {
        // Solves usage = (146 - lastRadius) / (146 - end) for the end radius and doubles it. If
        // the audio ran 1.024 mm inward, a usage of 1.024 would put the end 1 mm inward. The exact
        // fit takes the measured radius directly, since rounding in the subtraction and division
        // could turn it into a tiny overrun.
        settings.audioEndDiameter = c.usage == 1.0 ? 2.0 * lastRadius : 2.0 * (leadInEnd - (leadInEnd - lastRadius) / c.usage);
        settings.lockOutDiameter = settings.audioEndDiameter - 10.0;
        VxGrooveBuffer buffer;
        VxGrooveLayout layout(c.model, settings, fixture.side, buffer);
        auto control = makeLayoutControl();
        const auto record = raisedByLayout([&] { layout.createLayout(control); });
        if (c.excess == nullptr)
        {
            EXPECT_EQ(record, nullptr);
            EXPECT_DOUBLE_EQ(layout.getUsedCapacity(), 1.0);
            continue;
        }
        ASSERT_NE(record, nullptr) << c.usage;
        EXPECT_EQ(record->getErrorCode(), 350);
        const auto* overrun = dynamic_cast<const VX::ErrorHandling::VxErrorData_ProcessingLayoutOverrun*>(record.get());
        ASSERT_NE(overrun, nullptr);
        EXPECT_EQ(std::get<0>(overrun->getValues()), c.excess);
        EXPECT_EQ(std::get<1>(overrun->getValues()), "B");
        EXPECT_EQ(record->getPublicText(),
                  std::string("<TextIdErrorProcessingLayoutOverrun>|ExcessPercentage=") + c.excess + "|Side=B");
        // The location has to name the function of the chosen model, which shows that the general
        // layout class passed the work to the right one.
        EXPECT_NE(record->getLocation().toString().find(c.function), std::string::npos) << record->getLocation().toString();
        // The audio part keeps its radius; there is no lead-out and no capacity.
        EXPECT_EQ(buffer.getLeadOutSampleCount(), 0);
        EXPECT_EQ(buffer.getNumSamples(), buffer.getAudioStartSample() + buffer.getAudioSampleCount());
        EXPECT_EQ(layout.getUsedCapacity(), 0.0);
    }
}

TEST_F(GrooveLayoutErrorTest, TrackAudioShorterThanItsCountIsALogicError)
{
    constexpr double fs = 44100.0;
    LayoutSideFixture fixture({makeLayoutSine(fs, 1000)});
    // The count now claims 1001 samples from a buffer of 1000. The layout has to raise an error
    // rather than read past the end.
    fixture.side.tracks[0].sampleCount += 1;
    const auto settings = layoutSettingsAt(fs);
    VxGrooveBuffer buffer(7);
    VxGrooveLayoutVMS80 layout(settings, fixture.side, buffer);
    auto control = makeLayoutControl();
    const auto record = raisedByLayout([&] { layout.createLayout(control); });
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getErrorCode(), 206);
    EXPECT_EQ(layout.getUsedCapacity(), 0.0);
}

// Settings as a received file may carry them, in and far beyond their ranges: each either lays out or is refused
// as a side that does not fit, with the largest excess the error reports. None fails a check, raises another
// error or sizes memory from an absurd value.
TEST_F(GrooveLayoutErrorTest, HostileSettingsLayOutOrAreRefusedAsASideThatDoesNotFit)
{
    constexpr double fs = 44100.0;
    // These have to be constexpr: the lambdas in the table capture nothing and can use local
    // floating-point values only as constants.
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    constexpr double huge = 1e308;
    using Spoil = std::function<void(VxGrooveLayoutSettings&)>;
    struct Case
    {
        const char* name;
        VxGrooveLayoutModel model;
        Spoil spoil;
        // False means more than a failed layout: the case must be refused with the overrun error
        // at its upper bound of 1000000 percent.
        bool fits;
    };
    const auto vms80 = VxGrooveLayoutModel::VMS80;
    const auto pitch18 = VxGrooveLayoutModel::Pitch18;
    const auto kestrane = VxGrooveLayoutModel::Kestrane;
    // The rows cover both ends of a setting as well as absurd values. The low lead-in pitch needs
    // (158.75 - 75) / 0.8, about 105 revolutions, and still fits. The fragment row asks for
    // 2147483647 revolutions of 79380 samples, about 1.7e14, far more than an int can count. A
    // denormal value is not refused as such: as a pitch it is, as a peak velocity it lays out.
    const Case cases[] = {
        {"lead-in pitch 0", vms80, [](auto& s) { s.leadInPitch = 0.0; }, false},
        {"lead-in pitch tiny", vms80, [](auto& s) { s.leadInPitch = tiny; }, false},
        {"lead-in pitch negative", kestrane, [](auto& s) { s.leadInPitch = -1.0; }, false},
        {"lead-in pitch at its low end", vms80, [](auto& s) { s.leadInPitch = 0.8; s.leadInStartDiameter = 317.5; s.leadInEndDiameter = 150.0; }, true},
        {"lead-in pitch at its high end", kestrane, [](auto& s) { s.leadInPitch = 1.6; }, true},
        {"lead-in start infinite", vms80, [](auto& s) { s.leadInStartDiameter = infinity; }, false},
        {"lead-in start huge", vms80, [](auto& s) { s.leadInStartDiameter = huge; }, false},
        {"lead-in start huge, lead-in by revolutions", pitch18, [](auto& s) { s.leadInStartDiameter = huge; }, false},
        {"lead-in end minus infinity", vms80, [](auto& s) { s.leadInEndDiameter = -infinity; }, false},
        {"lead-in end minus huge", vms80, [](auto& s) { s.leadInEndDiameter = -huge; }, false},
        {"lead-in start inside its end", vms80, [](auto& s) { s.leadInStartDiameter = 150.0; s.leadInEndDiameter = 310.0; }, true},
        {"lead-in revolutions huge", pitch18, [](auto& s) { s.leadInRevolutions = huge; }, false},
        {"lead-in revolutions negative", pitch18, [](auto& s) { s.leadInRevolutions = -3.0; }, true},
        {"lead-in revolutions at its high end", pitch18, [](auto& s) { s.leadInRevolutions = 4.5; }, true},
        {"no sample rate", vms80, [](auto& s) { s.sampleRate = -1.0; }, false},
        {"sample rate tiny", vms80, [](auto& s) { s.sampleRate = tiny; }, false},
        {"sample rate huge", vms80, [](auto& s) { s.sampleRate = huge; }, false},
        {"sample rate NaN", pitch18, [](auto& s) { s.sampleRate = nan; }, false},
        {"peak velocity 0", vms80, [](auto& s) { s.peakVelocity = 0.0; }, false},
        {"peak velocity negative", vms80, [](auto& s) { s.peakVelocity = -1.0; }, false},
        {"peak velocity NaN", vms80, [](auto& s) { s.peakVelocity = nan; }, false},
        {"peak velocity tiny", vms80, [](auto& s) { s.peakVelocity = tiny; }, true},
        {"input sensitivity minus huge", vms80, [](auto& s) { s.inputSensitivity = -huge; }, false},
        {"lead-out pitch 0", vms80, [](auto& s) { s.leadOutPitch = 0.0; }, false},
        {"lead-out pitch tiny", pitch18, [](auto& s) { s.leadOutPitch = tiny; }, false},
        {"lock-out minus huge", vms80, [](auto& s) { s.lockOutDiameter = -huge; }, false},
        {"audio end outside the lead-in end", vms80, [](auto& s) { s.audioEndDiameter = huge; }, false},
        {"second width huge", vms80, [](auto& s) { s.secondWidth = huge; }, false},
        {"minimum land NaN", vms80, [](auto& s) { s.minLand = nan; }, false},
        {"offsets huge", vms80, [](auto& s) { s.automationEnabled = true; s.lateralOffset = huge; s.verticalOffset = huge; }, false},
        {"marker time huge", vms80, [](auto& s) { s.markerTime = huge; }, true},
        {"marker time negative", vms80, [](auto& s) { s.markerTime = -1.0; }, true},
        {"marker longer than the groove before it", vms80, [](auto& s) { s.markerTime = 3.6; s.safetyGroove = false; s.leadInStartDiameter = s.leadInEndDiameter; }, true},
        {"fragment of very many revolutions", kestrane, [](auto& s) { s.debugWriteGrooveFragment = true; s.debugGrooveCount = std::numeric_limits<int>::max(); }, false},
    };
    LayoutSideFixture fixture({makeLayoutSine(fs, 20000), makeLayoutSine(fs, 30000)});
    for (const auto& c : cases)
    {
        // Fresh settings for each case keep one spoiled value from leaking into the next.
        auto settings = layoutSettingsAt(fs);
        c.spoil(settings);
        VxGrooveBuffer buffer;
        VxGrooveLayout layout(c.model, settings, fixture.side, buffer);
        auto control = makeLayoutControl();
        std::vector<std::string> failedChecks;
        std::shared_ptr<VX::ErrorHandling::VxErrorData_Base> record;
        {
            // The recorder covers the layout call alone. Its scope ends before the expectations
            // run, and the vector it writes to is declared outside, so the entries remain
            // readable.
            GrooveLayoutCheckRecorder recorder(failedChecks);
            record = raisedByLayout([&] { layout.createLayout(control); });
        }
        // The text after the macro is evaluated only when the check fails, so front() is not
        // called on an empty list. The same holds below for the record, which is null when the
        // case passes.
        EXPECT_TRUE(failedChecks.empty()) << c.name << ": " << failedChecks.front();
        if (c.fits)
        {
            EXPECT_EQ(record, nullptr) << c.name << ": " << record->getPublicText();
            EXPECT_GT(buffer.getLeadOutSampleCount(), 0) << c.name;
            // A Pitch18 groove without lead-in ends before the program start: a share below 0.
            EXPECT_TRUE(std::isfinite(layout.getUsedCapacity())) << c.name;
            EXPECT_LE(layout.getUsedCapacity(), 1.0) << c.name;
            continue;
        }
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(record->getPublicText(), "<TextIdErrorProcessingLayoutOverrun>|ExcessPercentage=1000000|Side=B") << c.name;
        EXPECT_EQ(buffer.getLeadOutSampleCount(), 0) << c.name;
        EXPECT_EQ(layout.getUsedCapacity(), 0.0) << c.name;
    }
}

// The excess of a groove far beyond the program area is reported as it is up to a bound, and at the bound beyond.
TEST_F(GrooveLayoutErrorTest, TheExcessOfAnAbsurdOverrunStopsAtItsBound)
{
    constexpr double fs = 44100.0;
    LayoutSideFixture fixture({makeLayoutSine(fs, 30000)});
    struct Case
    {
        double audioEndDiameter;
        const char* excess;
    };
    // Program areas of 1 um and of 1e-9 mm inside the lead-in end radius of 146 mm, for a groove that runs
    // about 0.05 mm into it.
    const Case cases[] = {{292.0 - 0.002, nullptr}, {292.0 - 2e-9, "1000000"}};
    for (const auto& c : cases)
    {
        auto settings = layoutSettingsAt(fs);
        settings.audioEndDiameter = c.audioEndDiameter;
        settings.lockOutDiameter = 100.0;
        VxGrooveBuffer buffer;
        VxGrooveLayoutVMS80 layout(settings, fixture.side, buffer);
        auto control = makeLayoutControl();
        const auto record = raisedByLayout([&] { layout.createLayout(control); });
        ASSERT_NE(record, nullptr) << c.audioEndDiameter;
        const auto* overrun = dynamic_cast<const VX::ErrorHandling::VxErrorData_ProcessingLayoutOverrun*>(record.get());
        ASSERT_NE(overrun, nullptr);
        const std::string excess = std::get<0>(overrun->getValues());
        if (c.excess != nullptr)
            EXPECT_EQ(excess, c.excess);
        else
        {
            // Above 100 shows that the true figure is passed on, and below 1000000 that the bound
            // has not been applied to it.
            EXPECT_GT(std::stoll(excess), 100);
            EXPECT_LT(std::stoll(excess), 1000000);
        }
    }
}
