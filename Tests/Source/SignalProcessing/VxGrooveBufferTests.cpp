/*
 * Pins down the behaviour of VxGrooveBuffer, which holds excursion, pitch and depth per sample and
 * derives radius, edges, land and stylus velocity. A typical test fills channels through
 * fillChannel, lays out the radius with processRadius and then reads the derived values; start
 * radius, samples per revolution and pitch have to be set before that call, because the radius is
 * computed from them. GrooveBufferFailedChecks records failed preconditions so that their texts
 * can be compared. The last two tests compare radius reads bit for bit with a running sum or with
 * a second buffer that holds its radius per sample.
 */
#include "SignalProcessing/Common/VxGrooveBuffer.h"

#include "Support/LogCapture.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using VX::Data::VxGrooveBuffer;
using VX::Util::VxAssertionControl;
using VX::Util::VxAssertionMode;
using VX::Util::VxTemporaryAssertionModeChanger;
using testing::ElementsAre;

// Implicit copies and copy assignment are ruled out, while direct initialisation such as
// VxGrooveBuffer copy(original) still compiles.
static_assert(!std::is_convertible_v<const VxGrooveBuffer&, VxGrooveBuffer> && !std::is_copy_assignable_v<VxGrooveBuffer>,
              "a side's groove is far too large to be copied by accident");
// std::vector moves its elements while growing only if the move cannot throw; otherwise it copies
// a copyable type.
static_assert(std::is_nothrow_move_constructible_v<VxGrooveBuffer> && std::is_nothrow_move_assignable_v<VxGrooveBuffer>);

namespace
{
// Collects the expression texts of failed checks while it lives, instead of breaking or throwing.
class GrooveBufferFailedChecks
{
public:
    GrooveBufferFailedChecks() : m_mode(VxAssertionMode::UserAction)
    {
        // The callback keeps a pointer to this object, so the object must stay where it is until
        // the destructor has popped the action. The mode member is already switched when this body
        // runs.
        VxAssertionControl::pushUserAction(
            [this](VxSourceLocationInfo, const char* expression) { m_expressions.emplace_back(expression); });
    }
    // The destructor body runs before the members are destroyed, so the action is gone before the
    // vector it writes to and before the assertion mode member ends.
    ~GrooveBufferFailedChecks() { VxAssertionControl::popUserAction(); }

    // Returns what was collected and empties the list, so the next call sees just the failures
    // that came after this one.
    std::vector<std::string> take() { return std::exchange(m_expressions, {}); }

private:
    Quorvin::Test::LogCapture m_log;
    VxTemporaryAssertionModeChanger m_mode;
    std::vector<std::string> m_expressions;
};

// The values are asked for in sample order and written through a pointer taken once, so the
// callback must not resize the buffer.
void fillChannel(VxGrooveBuffer& buffer, VxGrooveBuffer::Channel channel, const std::function<float(int)>& value)
{
    float* data = buffer.getWritePointer(channel);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        data[i] = value(i);
}

// A laid-out groove of n samples: s samples per revolution, constant pitch, start radius 146 mm.
VxGrooveBuffer makeSpiral(int n, int s, float pitch)
{
    VxGrooveBuffer buffer(n);
    buffer.setStartRadius(146.0f);
    buffer.setSampleRate(48000.0);
    buffer.setSamplesPerRevolution(s);
    // The pitch must be in place before processRadius, which turns it into radius steps; pitch
    // written later does not move the radius.
    fillChannel(buffer, VxGrooveBuffer::Pitch, [pitch](int) { return pitch; });
    buffer.processRadius(0, n);
    return buffer;
}
} // namespace

TEST(VxGrooveBuffer, NewBufferReadsZeroEverywhere)
{
    VxGrooveBuffer buffer(5);
    ASSERT_EQ(buffer.getNumSamples(), 5);
    // Four float channels of 5 samples at 4 bytes each give 80 bytes. The radius is not part of
    // the figure: five doubles would add 40.
    EXPECT_EQ(buffer.getMemorySize(), 4 * 5 * 4);
    EXPECT_EQ(buffer.getStartRadius(), 0.0f);
    EXPECT_EQ(buffer.getSampleRate(), 0.0);
    EXPECT_EQ(buffer.getSamplesPerRevolution(), 0);
    EXPECT_EQ(buffer.getAudioStartSample(), 0);
    EXPECT_EQ(buffer.getAudioSampleCount(), 0);
    EXPECT_EQ(buffer.getLeadOutSampleCount(), 0);
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        for (auto channel : {VxGrooveBuffer::LeftExcursion, VxGrooveBuffer::RightExcursion, VxGrooveBuffer::Pitch,
                             VxGrooveBuffer::Depth})
            EXPECT_EQ(buffer.getReadPointer(channel)[i], 0.0f);
        EXPECT_EQ(buffer.getRadiusData()[i], 0.0);
        EXPECT_EQ(buffer.getRadius(i), 0.0f);
        EXPECT_EQ(buffer.getWidth(i), 0.0f);
        EXPECT_EQ(buffer.getRadiusLeftEdge(i), 0.0f);
        EXPECT_EQ(buffer.getRadiusRightEdge(i), 0.0f);
        EXPECT_EQ(buffer.getExcursion(i), 0.0f);
        EXPECT_EQ(buffer.getPitch(i), 0.0f);
    }
}

TEST(VxGrooveBuffer, EdgesAndWidthFollowExcursionsAndDepth)
{
    // The expected values follow from left edge = radius - left - depth, right edge = radius -
    // right + depth, and width = 2 * depth + left - right. The excursion is the larger of the two
    // magnitudes. For 0.01 and -0.04 at depth 0.03 this gives 99.96, 100.07, 0.11 and 0.04.
    struct Case
    {
        const char* name;
        float left, right, depth;
        float width, leftEdge, rightEdge, excursion;
    };
    // Radius 100 mm everywhere; an equal excursion shifts the groove towards the hub, L - R widens it.
    const Case cases[] = {
        {"no excursion", 0.0f, 0.0f, 0.03f, 0.06f, 99.97f, 100.03f, 0.0f},
        {"equal excursion", 0.02f, 0.02f, 0.03f, 0.06f, 99.95f, 100.01f, 0.02f},
        {"equal negative excursion", -0.02f, -0.02f, 0.03f, 0.06f, 99.99f, 100.05f, 0.02f},
        {"left outwards only", 0.01f, 0.0f, 0.03f, 0.07f, 99.96f, 100.03f, 0.01f},
        {"opposite excursions", 0.01f, -0.04f, 0.03f, 0.11f, 99.96f, 100.07f, 0.04f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        VxGrooveBuffer buffer(3);
        fillChannel(buffer, VxGrooveBuffer::LeftExcursion, [&](int) { return c.left; });
        fillChannel(buffer, VxGrooveBuffer::RightExcursion, [&](int) { return c.right; });
        fillChannel(buffer, VxGrooveBuffer::Depth, [&](int) { return c.depth; });
        // Writing the radius directly replaces the layout, so neither a start radius nor samples
        // per revolution are needed.
        std::fill(buffer.getRadiusData(), buffer.getRadiusData() + 3, 100.0);
        EXPECT_FLOAT_EQ(buffer.getWidth(1), c.width);
        EXPECT_FLOAT_EQ(buffer.getRadiusLeftEdge(1), c.leftEdge);
        EXPECT_FLOAT_EQ(buffer.getRadiusRightEdge(1), c.rightEdge);
        // The edges are rounded to float at 100 mm, a step of about 8e-6 mm.
        EXPECT_NEAR(buffer.getRadiusRightEdge(1) - buffer.getRadiusLeftEdge(1), c.width, 2e-5);
        EXPECT_FLOAT_EQ(buffer.getExcursion(1), c.excursion);
        EXPECT_FLOAT_EQ(buffer.getDepth(1), c.depth);

        // The edges come as two channels, left in 0 and right in 1, and must match the
        // single-sample getters.
        const auto edges = buffer.getEdges();
        ASSERT_EQ(edges.getNumChannels(), 2);
        ASSERT_EQ(edges.getNumSamples(), 3);
        EXPECT_FLOAT_EQ(static_cast<float>(edges.getSample(0, 2)), c.leftEdge);
        EXPECT_FLOAT_EQ(static_cast<float>(edges.getSample(1, 2)), c.rightEdge);
    }
}

TEST(VxGrooveBuffer, RadiusFallsByPitchPerRevolutionAndContinuesOverAnAppendedRange)
{
    constexpr int n = 1000;
    constexpr int s = 400;
    auto buffer = makeSpiral(n, s, 0.2f);
    const double* r = buffer.getRadiusData();
    EXPECT_EQ(r[0], 146.0);
    // The pitch is millimetres per revolution, so one sample moves the radius by 0.2 / 400 =
    // 0.0005 mm.
    EXPECT_DOUBLE_EQ(r[1], 146.0 - 0.2f / 400.0);
    // 0.2f lies about 3e-9 above 0.2, more than the tolerance of 1e-9, so the expected value has
    // to start from the same float.
    EXPECT_NEAR(r[s], 146.0 - static_cast<double>(0.2f), 1e-9);
    for (int i : {2, 399, 400, 401, 999})
        EXPECT_NEAR(r[i], 146.0 - i * static_cast<double>(0.2f) / s, 1e-9) << i;
    EXPECT_FLOAT_EQ(buffer.getRadius(999), static_cast<float>(r[999]));

    // The lead-out is appended later and laid out as a range of its own: its first sample repeats the radius
    // before it, whatever its own pitch.
    buffer.setSize(n + 100, true);
    fillChannel(buffer, VxGrooveBuffer::Pitch, [](int i) { return i < n ? 0.2f : 4.0f; });
    // Taken by value before the second layout, so that the check on r[n - 1] can show that
    // appending leaves the earlier samples untouched.
    const double lastAudioRadius = buffer.getRadiusData()[n - 1];
    buffer.processRadius(n, 100);
    // The pointer is fetched again because the resize may have moved the storage.
    r = buffer.getRadiusData();
    EXPECT_EQ(r[n - 1], lastAudioRadius);
    EXPECT_EQ(r[n], lastAudioRadius);
    // The lead-out falls by 4.0 / 400 = 0.01 mm per sample from its second sample on, so its
    // sample 99 lies 0.99 mm further in.
    EXPECT_NEAR(r[n + 1], lastAudioRadius - 4.0 / s, 1e-12);
    EXPECT_NEAR(r[n + 99], lastAudioRadius - 99 * 4.0 / s, 1e-9);
}

TEST(VxGrooveBuffer, PitchIsRequestedWithinFirstRevolutionAndMeasuredAfterIt)
{
    constexpr int s = 100;
    VxGrooveBuffer buffer(400);
    buffer.setStartRadius(140.0f);
    buffer.setSamplesPerRevolution(s);
    // 0.1 mm per revolution up to sample 250, then 0.3; one request of 0.5 at sample 100.
    fillChannel(buffer, VxGrooveBuffer::Pitch, [](int i) { return i == 100 ? 0.5f : i < 250 ? 0.1f : 0.3f; });
    buffer.processRadius(0, 400);

    struct Case
    {
        int sample;
        float expected;
    };
    // Past the first revolution the pitch is radius[i - s] - radius[i], which is the mean of the
    // last s requested pitches. At sample 101 that is 99 samples at 0.1 and one at 0.5, (9.9 +
    // 0.5) / 100 = 0.104. The request at sample 100 leaves the window at sample 200.
    const Case cases[] = {
        {0, 0.1f},     // the requested pitch, though the radius has not moved yet
        {100, 0.5f},   // still requested: one revolution is not complete before sample s + 1
        {101, 0.104f}, // measured over samples 2..101
        {199, 0.104f}, // measured over samples 100..199
        {200, 0.1f},   // measured over samples 101..200, all at 0.1
        {249, 0.1f},   // measured over samples 150..249, all at 0.1
        {250, 0.102f}, // one sample of the revolution at 0.3
        {300, 0.202f}, // 49 samples at 0.1, 51 at 0.3
        {349, 0.3f},   // measured over samples 250..349, all at 0.3
    };
    for (const auto& c : cases)
        EXPECT_NEAR(buffer.getPitch(c.sample), c.expected, 1e-5) << c.sample;
}

TEST(VxGrooveBuffer, LandRimwardsAndHubwardsDescribeTheSameLand)
{
    constexpr int s = 50;
    constexpr int n = 200;
    auto buffer = makeSpiral(n, s, 0.25f);
    // Excursion and depth do not enter the radius, so they can be written after makeSpiral has
    // laid it out.
    fillChannel(buffer, VxGrooveBuffer::LeftExcursion, [](int i) { return 0.01f * std::sin(0.3f * i); });
    fillChannel(buffer, VxGrooveBuffer::RightExcursion, [](int i) { return 0.02f * std::cos(0.17f * i); });
    fillChannel(buffer, VxGrooveBuffer::Depth, [](int i) { return 0.03f + 0.001f * (i % 7); });

    // getLandRimwards requires an index greater than the samples per revolution, so the loop
    // starts at 51, not 50. The partner index i - s then runs from 1 to 149, and one turn further
    // is still inside the 200 samples. Both calls must agree exactly, not just within a tolerance.
    for (int i = s + 1; i < n; ++i)
        ASSERT_EQ(buffer.getLandRimwards(i), buffer.getLandHubwards(i - s)) << i;

    // The land is the outer turn's left edge minus the inner turn's right edge.
    const int i = 120;
    // Floats near 146 mm are about 1.5e-5 mm apart. Each edge may be off by half of that, so the
    // difference of two edges needs a tolerance of 2e-5.
    EXPECT_NEAR(buffer.getLandRimwards(i), buffer.getRadiusLeftEdge(i - s) - buffer.getRadiusRightEdge(i), 2e-5);
    // Unmodulated: pitch minus the two half widths.
    auto plain = makeSpiral(n, s, 0.25f);
    fillChannel(plain, VxGrooveBuffer::Depth, [](int) { return 0.04f; });
    EXPECT_NEAR(plain.getLandHubwards(10), 0.25 - 0.08, 1e-6);
}

TEST(VxGrooveBuffer, StylusVelocityOfAOneKilohertzSineAtItsZeroCrossing)
{
    constexpr double twoPi = 6.283185307179586;
    VxGrooveBuffer buffer(960);
    buffer.setSampleRate(96000.0);
    fillChannel(buffer, VxGrooveBuffer::LeftExcursion,
                [&](int i) { return static_cast<float>(0.01 * std::sin(twoPi * 1000.0 * i / 96000.0)); });
    // Reads the left channel while the right one is filled, so the left has to be complete first.
    // Opposite signs make the two walls move by the same amount.
    fillChannel(buffer, VxGrooveBuffer::RightExcursion, [&](int i) { return -buffer.getReadPointer(VxGrooveBuffer::LeftExcursion)[i]; });

    // 96 samples per period: zero crossings at multiples of 48.
    for (int i : {48, 96, 480})
    {
        SCOPED_TRACE(i);
        // The steepest slope is 2 pi * 1000 * 0.01 = 62.8 mm/s, or 6.28 cm/s, and divided by the
        // square root of 2 that is 4.44. The excursion falls at sample 48 and rises at 96, yet
        // both read positive, so the velocity is a magnitude. The stereo value combines both walls
        // and arrives at 6.28 again.
        EXPECT_NEAR(buffer.getStylusVelocityLeft(i), 4.44, 0.01);
        EXPECT_NEAR(buffer.getStylusVelocityRight(i), 4.44, 0.01);
        EXPECT_NEAR(buffer.getStylusVelocityStereo(i), 4.44 * std::sqrt(2.0), 0.015);
    }
    // At the crest the wall hardly moves.
    EXPECT_LT(buffer.getStylusVelocityLeft(24), 0.2);
}

TEST(VxGrooveBuffer, SetSizeKeepsOrClearsContentAndLeavesScalarsAlone)
{
    VxGrooveBuffer buffer(4);
    buffer.setSamplesPerRevolution(4);
    buffer.setAudioStartSample(1);
    buffer.setLeadOutSampleCount(2);
    fillChannel(buffer, VxGrooveBuffer::Depth, [](int i) { return 1.0f + i; });
    std::fill(buffer.getRadiusData(), buffer.getRadiusData() + 4, 7.0);

    // Growing with content kept leaves the first four samples as they were and lets the two new
    // ones read zero, in the channels as well as in the radius.
    buffer.setSize(6, true);
    ASSERT_EQ(buffer.getNumSamples(), 6);
    std::vector<float> depth(buffer.getReadPointer(VxGrooveBuffer::Depth), buffer.getReadPointer(VxGrooveBuffer::Depth) + 6);
    EXPECT_THAT(depth, ElementsAre(1.0f, 2.0f, 3.0f, 4.0f, 0.0f, 0.0f));
    std::vector<double> radius(buffer.getRadiusData(), buffer.getRadiusData() + 6);
    EXPECT_THAT(radius, ElementsAre(7.0, 7.0, 7.0, 7.0, 0.0, 0.0));

    buffer.setSize(3, true);
    EXPECT_EQ(buffer.getDepth(2), 3.0f);
    EXPECT_EQ(buffer.getRadius(2), 7.0f);

    // Not keeping content clears it, also when the size stays the same.
    buffer.setSize(3, false);
    EXPECT_EQ(buffer.getDepth(2), 0.0f);
    EXPECT_EQ(buffer.getRadius(2), 0.0f);

    buffer.setSize(0, false);
    EXPECT_EQ(buffer.getNumSamples(), 0);
    EXPECT_EQ(buffer.getMemorySize(), 0);
    // The scalars set at the start have survived growing, shrinking, clearing and size 0, so a
    // caller who reuses the buffer for another layout has to reset them itself.
    EXPECT_EQ(buffer.getSamplesPerRevolution(), 4);
    EXPECT_EQ(buffer.getAudioStartSample(), 1);
    EXPECT_EQ(buffer.getLeadOutSampleCount(), 2);
}

TEST(VxGrooveBuffer, MoveHandsOverStorageAndLeavesTheSourceEmpty)
{
    auto laidOut = makeSpiral(10, 4, 0.5f);
    laidOut.setAudioSampleCount(8);
    // Both addresses are noted before the move. Finding them again in the target shows that the
    // storage was handed over and not copied.
    const float* channelData = laidOut.getReadPointer(VxGrooveBuffer::Pitch);
    const double* radiusData = laidOut.getRadiusData();

    // The target already holds samples, so the move also has to replace existing content.
    VxGrooveBuffer side(3);
    side = std::move(laidOut);
    EXPECT_EQ(side.getNumSamples(), 10);
    EXPECT_EQ(side.getReadPointer(VxGrooveBuffer::Pitch), channelData);
    EXPECT_EQ(side.getRadiusData(), radiusData);
    EXPECT_EQ(side.getSamplesPerRevolution(), 4);
    EXPECT_EQ(side.getAudioSampleCount(), 8);
    EXPECT_EQ(side.getStartRadius(), 146.0f);
    EXPECT_FLOAT_EQ(side.getRadius(9), 146.0f - 9 * 0.5f / 4);

    // Reading the source after the move is intended: the class promises a usable empty state, with
    // size, memory size and edges all at zero.
    EXPECT_EQ(laidOut.getNumSamples(), 0);
    EXPECT_EQ(laidOut.getMemorySize(), 0);
    EXPECT_EQ(laidOut.getEdges().getNumSamples(), 0);

    // A moved-from buffer can be laid out again.
    laidOut.setSize(2, true);
    EXPECT_EQ(laidOut.getDepth(1), 0.0f);

    // Clearing a side's groove is moving an empty buffer in.
    side = VxGrooveBuffer();
    EXPECT_EQ(side.getNumSamples(), 0);
}

TEST(VxGrooveBuffer, AnExplicitCopyOwnsItsOwnStorage)
{
    auto original = makeSpiral(6, 3, 0.3f);
    original.setAudioStartSample(2);
    VxGrooveBuffer copy(original);
    EXPECT_NE(copy.getRadiusData(), original.getRadiusData());
    EXPECT_NE(copy.getReadPointer(VxGrooveBuffer::Pitch), original.getReadPointer(VxGrooveBuffer::Pitch));
    EXPECT_EQ(copy.getAudioStartSample(), 2);
    EXPECT_EQ(copy.getSamplesPerRevolution(), 3);
    EXPECT_EQ(copy.getRadius(5), original.getRadius(5));
    EXPECT_EQ(copy.getPitch(5), original.getPitch(5));

    // Writing to the copy must not show in the original, neither in a channel nor in the radius.
    // The original still reads depth 0 and about 145.9 mm at sample 1.
    copy.getWritePointer(VxGrooveBuffer::Depth)[1] = 0.5f;
    copy.getRadiusData()[1] = 1.0;
    EXPECT_EQ(original.getDepth(1), 0.0f);
    EXPECT_NE(original.getRadius(1), 1.0f);
}

TEST(VxGrooveBuffer, GrowingIntoReservedRoomKeepsContentWithoutMovingIt)
{
    VxGrooveBuffer buffer(3);
    buffer.getWritePointer(VxGrooveBuffer::Depth)[2] = 0.25f;
    buffer.getRadiusData()[2] = 7.5;
    // Reserving adds room without changing the sample count. The addresses are taken after this
    // call, because it may move the storage itself.
    buffer.reserve(1000);
    EXPECT_EQ(buffer.getNumSamples(), 3);
    EXPECT_EQ(buffer.getDepth(2), 0.25f);
    const float* depth = buffer.getReadPointer(VxGrooveBuffer::Depth);
    const double* radius = buffer.getRadiusData();

    buffer.setSize(800, true);
    EXPECT_EQ(buffer.getReadPointer(VxGrooveBuffer::Depth), depth) << "no reallocation within the room";
    EXPECT_EQ(buffer.getRadiusData(), radius);
    EXPECT_EQ(buffer.getSampleBuffer().getNumSamples(), 800);
    EXPECT_EQ(buffer.getDepth(2), 0.25f);
    EXPECT_EQ(buffer.getRadius(2), 7.5f);
    // The 797 samples from 3 to 799 are new, and each channel must read zero there, although no
    // reallocation supplied fresh memory.
    for (int channel = 0; channel < VxGrooveBuffer::kNumChannels; ++channel)
        EXPECT_EQ(buffer.getSampleBuffer().findMinMax(channel, 3, 797), juce::Range<float>(0.0f, 0.0f));
    EXPECT_EQ(buffer.getRadius(799), 0.0f);

    // A copy owns its samples; growing beyond the room reallocates and keeps the content.
    auto* copy = new VxGrooveBuffer(buffer);
    buffer.getWritePointer(VxGrooveBuffer::Depth)[2] = 1.0f;
    EXPECT_EQ(copy->getDepth(2), 0.25f);
    // 1500 samples exceed the 1000 reserved, so this resize cannot stay within the room. The copy
    // was made before it and therefore keeps 800 samples.
    buffer.setSize(1500, true);
    EXPECT_EQ(buffer.getDepth(2), 1.0f);
    EXPECT_EQ(buffer.getDepth(1499), 0.0f);
    VxGrooveBuffer moved(std::move(*copy));
    delete copy;
    EXPECT_EQ(moved.getDepth(2), 0.25f);
    EXPECT_EQ(moved.getNumSamples(), 800);

    buffer.setSize(0, false);
    EXPECT_EQ(buffer.getNumSamples(), 0);
    EXPECT_EQ(buffer.getMemorySize(), 0);

    // Clearing at the same size leaves the room for storage of its own, all zero.
    VxGrooveBuffer cleared(10);
    cleared.reserve(100);
    cleared.getWritePointer(VxGrooveBuffer::Pitch)[4] = 3.0f;
    const float* room = cleared.getReadPointer(VxGrooveBuffer::Pitch);
    cleared.setSize(10, false);
    EXPECT_NE(cleared.getReadPointer(VxGrooveBuffer::Pitch), room);
    // The sample buffer must refer to the new storage too, otherwise it would go on reading the
    // old room with the 3.0 in it.
    EXPECT_EQ(cleared.getSampleBuffer().getReadPointer(VxGrooveBuffer::Pitch),
              cleared.getReadPointer(VxGrooveBuffer::Pitch));
    EXPECT_EQ(cleared.getSampleBuffer().findMinMax(VxGrooveBuffer::Pitch, 0, 10), juce::Range<float>(0.0f, 0.0f));
}

TEST(VxGrooveBuffer, FailedPreconditionsAreReportedAndReadNothing)
{
    GrooveBufferFailedChecks checks;
    auto buffer = makeSpiral(8, 3, 0.1f);
    // These are the source texts of the checked conditions. Rewording a condition or renaming a
    // parameter in VxGrooveBuffer breaks this test even if the behaviour stays the same.
    const std::string index = "sample_index >= 0 && sample_index < getNumSamples()";
    const std::string velocityIndex = "sample_index > 0 && sample_index < getNumSamples()";
    struct Case
    {
        const char* name;
        std::function<float(const VxGrooveBuffer&)> call;
        std::vector<std::string> expressions;
    };
    // With 8 samples and 3 per revolution each call breaks exactly one condition. Rimwards from 3
    // fails because the index must be above 3, hubwards from 5 because 5 + 3 reaches 8. Hubwards
    // from -4 passes the upper limit, as -4 + 3 is below 8, so just the lower one is reported.
    const Case cases[] = {
        {"radius -1", [](auto& b) { return b.getRadius(-1); }, {index}},
        {"depth n", [](auto& b) { return b.getDepth(8); }, {index}},
        {"width n", [](auto& b) { return b.getWidth(8); }, {index}},
        {"left edge -1", [](auto& b) { return b.getRadiusLeftEdge(-1); }, {index}},
        {"right edge n", [](auto& b) { return b.getRadiusRightEdge(8); }, {index}},
        {"excursion n", [](auto& b) { return b.getExcursion(8); }, {index}},
        {"pitch n", [](auto& b) { return b.getPitch(8); }, {index}},
        {"velocity 0", [](auto& b) { return b.getStylusVelocityLeft(0); }, {velocityIndex}},
        {"velocity n", [](auto& b) { return b.getStylusVelocityRight(8); }, {velocityIndex}},
        {"velocity -1", [](auto& b) { return b.getStylusVelocityStereo(-1); }, {velocityIndex}},
        {"land rimwards within first turn", [](auto& b) { return b.getLandRimwards(3); }, {"sample_index > samples_per_revolution"}},
        {"land rimwards n", [](auto& b) { return b.getLandRimwards(8); }, {"sample_index < getNumSamples()"}},
        {"land hubwards within last turn", [](auto& b) { return b.getLandHubwards(5); }, {"sample_index + samples_per_revolution < getNumSamples()"}},
        {"land hubwards -4", [](auto& b) { return b.getLandHubwards(-4); }, {"sample_index >= 0"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // In this mode a failed check does not end the call by itself; the getter has to return 0
        // without touching the data.
        EXPECT_EQ(c.call(buffer), 0.0f);
        EXPECT_EQ(checks.take(), c.expressions);
    }

    VxGrooveBuffer unlaid(8);
    EXPECT_EQ(unlaid.getStylusVelocityLeft(0), 0.0f);
    // Both failures appear in order, so the second condition is still evaluated after the first
    // has failed.
    EXPECT_THAT(checks.take(), ElementsAre(velocityIndex, "sample_rate > 0"));
    EXPECT_EQ(unlaid.getLandRimwards(2), 0.0f);
    EXPECT_THAT(checks.take(), ElementsAre("samples_per_revolution > 0"));
    EXPECT_EQ(unlaid.getLandHubwards(2), 0.0f);
    EXPECT_THAT(checks.take(), ElementsAre("samples_per_revolution > 0"));

    // A range outside the buffer leaves the radius alone.
    const std::vector<double> before(buffer.getRadiusData(), buffer.getRadiusData() + 8);
    // The upper condition holds here, since -1 + 4 is 3, and so the start alone is reported. The
    // next range starts inside the buffer but ends at 9 of 8 samples.
    buffer.processRadius(-1, 4);
    EXPECT_THAT(checks.take(), ElementsAre("sample_index >= 0"));
    buffer.processRadius(6, 3);
    EXPECT_THAT(checks.take(), ElementsAre("sample_index + sample_count <= getNumSamples()"));
    // An empty range directly at the end is valid and must not trigger a check.
    buffer.processRadius(8, 0);
    EXPECT_TRUE(checks.take().empty());
    unlaid.processRadius(0, 8);
    EXPECT_THAT(checks.take(), ElementsAre("samples_per_revolution > 0"));
    EXPECT_EQ(std::vector<double>(buffer.getRadiusData(), buffer.getRadiusData() + 8), before);
    EXPECT_EQ(unlaid.getRadius(7), 0.0f);
}

TEST(VxGrooveBuffer, FailedPreconditionThrowsInThrowingMode)
{
    Quorvin::Test::LogCapture log;
    VxTemporaryAssertionModeChanger mode(VxAssertionMode::ThrowException);
    VxGrooveBuffer buffer(2);
    // Index 2 is the first one outside a buffer of two samples, and index 1 must still be readable
    // after the throw.
    EXPECT_ANY_THROW(buffer.getRadius(2));
    EXPECT_NO_THROW(buffer.getRadius(1));
}

namespace
{
// A slow sine around 0.1 with 0.3 added at each multiple of 97, so sample 0 asks for 0.4. With a
// constant pitch, a sum that used the wrong sample's pitch would go unnoticed.
float variedGroovePitch(int i)
{
    return 0.1f + 0.05f * std::sin(0.013f * static_cast<float>(i)) + (i % 97 == 0 ? 0.3f : 0.0f);
}

// The radius written out as a running sum per sample, one processRadius range at a time.
std::vector<double> runningSumRadius(const VxGrooveBuffer& buffer, const std::vector<std::pair<int, int>>& ranges)
{
    std::vector<double> radius(static_cast<std::size_t>(buffer.getNumSamples()), 0.0);
    const float* pitch = buffer.getReadPointer(VxGrooveBuffer::Pitch);
    // The pitch is multiplied by a negative reciprocal instead of being divided by the samples per
    // revolution. The results are compared bit for bit, so the order of operations and their
    // rounding matter.
    const double step = -1.0 / buffer.getSamplesPerRevolution();
    for (const auto& [first, count] : ranges)
    {
        // A range starting at 0 begins at the start radius, a later one repeats the radius before
        // it. The pitch of the first sample is therefore not used, and the ranges must be given in
        // ascending order.
        radius[first] = first < 1 ? buffer.getStartRadius() : radius[first - 1];
        for (int i = first + 1; i < first + count; ++i)
            radius[i] = radius[i - 1] + static_cast<double>(pitch[i]) * step;
    }
    return radius;
}

// Every way of reading the radius answers the expected doubles bit for bit.
void expectRadiusReadsAs(const VxGrooveBuffer& buffer, const std::vector<double>& expected)
{
    const int n = buffer.getNumSamples();
    // A failed ASSERT leaves just this helper, not the calling test.
    ASSERT_EQ(static_cast<int>(expected.size()), n);
    const auto reader = buffer.getUncheckedReader();
    std::vector<double> whole(static_cast<std::size_t>(n));
    buffer.readRadius(0, n, whole.data());
    const int s = buffer.getSamplesPerRevolution();
    for (int i = 0; i < n; ++i)
    {
        ASSERT_EQ(reader.radiusAt(i), expected[i]) << i;
        ASSERT_EQ(whole[i], expected[i]) << i;
        ASSERT_EQ(buffer.getRadius(i), static_cast<float>(expected[i])) << i;
        // Up to and including sample s the requested pitch is returned, so the comparison with the
        // radius difference starts at s + 1.
        if (i > s)
            ASSERT_EQ(buffer.getPitch(i), static_cast<float>(expected[i - s] - expected[i])) << i;
    }
    // Ranges starting on, before and after a checkpoint, and ranges reaching past either end read 0 outside.
    const int k = VxGrooveBuffer::kRadiusCheckpointInterval;
    for (int first : {-3, 0, k - 1, k, k + 1, 2 * k + 5, n - 4})
    {
        const int count = 2 * k + 3;
        // The -1 marks elements that were not written, so a skipped element cannot pass for the 0
        // expected outside the buffer.
        std::vector<double> part(static_cast<std::size_t>(count), -1.0);
        buffer.readRadius(first, count, part.data());
        for (int j = 0; j < count; ++j)
        {
            const int i = first + j;
            ASSERT_EQ(part[j], i >= 0 && i < n ? expected[i] : 0.0) << first << " + " << j;
        }
    }
}
} // namespace

TEST(VxGrooveBuffer, RadiusFromCheckpointsEqualsTheRunningSumAtEverySample)
{
    constexpr int k = VxGrooveBuffer::kRadiusCheckpointInterval;
    // A side end in the middle of a checkpoint interval; the lead-out appended at, before and after a checkpoint.
    constexpr int n = 6 * k + 17;
    // Each layout lists first sample and count of ranges that join without gaps and cover n
    // samples; the last one adds up as k + 3 + (n - k - 4) + 1 = n. Each further range repeats one
    // radius, so the layouts lead to different radii and need their own expected values.
    const std::vector<std::vector<std::pair<int, int>>> layouts = {
        {{0, n}},
        {{0, 2 * k}, {2 * k, n - 2 * k}},
        {{0, 2 * k - 1}, {2 * k - 1, n - 2 * k + 1}},
        {{0, 2 * k + 1}, {2 * k + 1, n - 2 * k - 1}},
        {{0, k}, {k, 3}, {k + 3, n - k - 4}, {n - 1, 1}},
    };
    for (const auto& ranges : layouts)
    {
        SCOPED_TRACE(testing::PrintToString(ranges));
        VxGrooveBuffer buffer(n);
        buffer.setStartRadius(146.0f);
        buffer.setSamplesPerRevolution(40);
        fillChannel(buffer, VxGrooveBuffer::Pitch, variedGroovePitch);
        fillChannel(buffer, VxGrooveBuffer::LeftExcursion, [](int i) { return 0.01f * std::sin(0.3f * i); });
        fillChannel(buffer, VxGrooveBuffer::RightExcursion, [](int i) { return 0.02f * std::cos(0.17f * i); });
        fillChannel(buffer, VxGrooveBuffer::Depth, [](int i) { return 0.03f + 0.001f * (i % 7); });
        for (const auto& [first, count] : ranges)
            buffer.processRadius(first, count);
        const auto expected = runningSumRadius(buffer, ranges);
        expectRadiusReadsAs(buffer, expected);

        // The per-sample form, the edges and the land agree with it as well.
        VxGrooveBuffer perSample(buffer);
        const double* radius = perSample.getRadiusData();
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), radius));
        const auto edges = buffer.getEdges();
        const auto reader = buffer.getUncheckedReader();
        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ(edges.getSample(0, i), perSample.getUncheckedReader().leftEdge(i)) << i;
            ASSERT_EQ(edges.getSample(1, i), perSample.getUncheckedReader().rightEdge(i)) << i;
            // 40 is the number of samples per revolution, and the land towards the hub exists only
            // where the next turn is still inside the buffer.
            if (i + 40 < n)
                ASSERT_EQ(reader.getLandHubwards(i), perSample.getLandHubwards(i)) << i;
        }
    }
}

TEST(VxGrooveBuffer, RadiusStaysAsLaidOutThroughResizesAndLaterPitchWrites)
{
    constexpr int k = VxGrooveBuffer::kRadiusCheckpointInterval;
    constexpr int n = 4 * k + 9;
    const auto writePitch = [](float* pitch, int count, float value) { std::fill(pitch, pitch + count, value); };
    struct Case
    {
        const char* name;
        // Runs once on each of the two buffers, so it must do the same both times and keep no
        // state between the calls.
        std::function<void(VxGrooveBuffer&)> change;
    };
    // Each change is made to a buffer whose radius is checkpointed and to one that holds it per sample from
    // the start, as every buffer did before: both must read the same afterwards.
    const Case cases[] = {
        {"pitch rewritten after the layout", [&](VxGrooveBuffer& b) {
             writePitch(b.getWritePointer(VxGrooveBuffer::Pitch), n, 5.0f);
         }},
        {"lead-out appended with its pitch written from its start", [&](VxGrooveBuffer& b) {
             b.setSize(n + 50, true);
             writePitch(b.getWritePointer(VxGrooveBuffer::Pitch, n), 50, 4.0f);
             b.processRadius(n, 50);
         }},
        {"pitch written from inside the laid-out samples", [&](VxGrooveBuffer& b) {
             // Sample n - 3 repeats the radius of n - 4 whatever its new pitch, and the two after
             // it fall by 2 / 30 mm each.
             writePitch(b.getWritePointer(VxGrooveBuffer::Pitch, n - 3), 3, 2.0f);
             b.processRadius(n - 3, 3);
         }},
        {"shrunk into a checkpoint interval, grown and continued", [&](VxGrooveBuffer& b) {
             // Continuing at 2 * k + 3 needs the radius of sample 2 * k + 2, which lies inside an
             // interval and must still be known after the shrink.
             b.setSize(2 * k + 3, true);
             b.setSize(n, true);
             b.processRadius(2 * k + 3, 10);
         }},
        {"shrunk onto a checkpoint and continued", [&](VxGrooveBuffer& b) {
             b.setSize(2 * k, true);
             b.setSize(n, true);
             b.processRadius(2 * k, n - 2 * k);
         }},
        {"a range that does not continue the laid-out one", [&](VxGrooveBuffer& b) { b.processRadius(k + 2, 7); }},
        {"a range past the laid-out end", [&](VxGrooveBuffer& b) {
             // The range starts from the radius of sample n + 4, which was added by the growth and
             // never laid out, so it reads 0.
             b.setSize(n + 20, true);
             b.processRadius(n + 5, 10);
         }},
        {"laid out again from the start over fewer samples", [&](VxGrooveBuffer& b) { b.processRadius(0, k); }},
        {"laid out again from the start over all samples", [&](VxGrooveBuffer& b) {
             writePitch(b.getWritePointer(VxGrooveBuffer::Pitch), n, 0.3f);
             b.processRadius(0, n);
         }},
        {"cleared", [&](VxGrooveBuffer& b) { b.setSize(n, false); }},
        {"moved out and back", [&](VxGrooveBuffer& b) {
             VxGrooveBuffer moved(std::move(b));
             b = std::move(moved);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        VxGrooveBuffer checkpointed(n);
        VxGrooveBuffer perSample(n);
        // Called for its effect, not its result: access through a non-const buffer makes it hold
        // the radius per sample from here on.
        perSample.getRadiusData();
        for (auto* buffer : {&checkpointed, &perSample})
        {
            buffer->setStartRadius(120.0f);
            buffer->setSamplesPerRevolution(30);
            fillChannel(*buffer, VxGrooveBuffer::Pitch, variedGroovePitch);
            buffer->processRadius(0, n);
        }
        // The const per-sample copy is made before the change and must follow it.
        const VxGrooveBuffer& constant = checkpointed;
        // Besides comparing the last sample, this call creates the const copy that the change
        // below could leave outdated.
        ASSERT_EQ(constant.getRadiusData()[n - 1], perSample.getRadiusData()[n - 1]);
        c.change(checkpointed);
        c.change(perSample);

        ASSERT_EQ(checkpointed.getNumSamples(), perSample.getNumSamples());
        // Fetched after the change, because resizing and moving can replace the storage. The const
        // pointer is requested again below for the same reason.
        const double* radius = perSample.getRadiusData();
        expectRadiusReadsAs(checkpointed, std::vector<double>(radius, radius + perSample.getNumSamples()));
        const double* copy = constant.getRadiusData();
        ASSERT_TRUE(std::equal(radius, radius + perSample.getNumSamples(), copy));
    }
}
