/*
 * Checks how the waveform section maps samples to pixels, zooms, scrolls, paints, reacts to the
 * mouse and regenerates its thumbnails. The static arithmetic is tested from plain tables; the
 * rest goes through a fixture that builds a project side, creates the section and drives it with
 * state changes, messages and mouse events. Thumbnail work runs in a pool and reports back by
 * message, so a test pumps messages before it reads results. Results are read from the section's
 * getters, from painted pixels and from log lines. The section has to be destroyed while the pool,
 * the messaging and the audio controller are still there.
 */
#include "TracksSectionFixture.h"
#include "UserInterface/Sections/SectionTestSupport.h"

#include "Components/ProjectData/Issues/VxIssueContainer.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataType.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "UserInterface/Sections/Waveform/VxPlayhead.h"
#include "UserInterface/Sections/Waveform/VxTrackMarker.h"
#include "UserInterface/Sections/Waveform/VxWaveformSection.h"
#include "UserInterface/Common/MeasuredTextCount.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <thread>

namespace
{
using Quorvin::Test::pixelOf;
using VX::UI::VxWaveformSection;
using VX::UI::Style::VxColourId;
using WaveformTestEventId = StateMachineClient::EventId;
using WaveformTestStateId = StateMachineClient::StateId;
using VX::Waveform::VxAudioThumbnailType;

// A state-machine event of any id.
class WaveformTestEvent : public Ostrel::Lib::StateMachine::StateEvent
{
public:
    // The state machine's base class reports ids as 32-bit integers, so the enum value is cast
    // once here and handed back unchanged by getId.
    explicit WaveformTestEvent(WaveformTestEventId id) : m_id(static_cast<std::int32_t>(id)) {}
    std::int32_t getId() const override { return m_id; }

private:
    std::int32_t m_id;
};

// Gives each call its own event object, shared by pointer, in the form StateEntry and StateExit
// take.
VxWaveformSection::EventPtr waveformEvent(WaveformTestEventId id)
{
    return std::make_shared<WaveformTestEvent>(id);
}

// The real project, state machine, pool and thumbnail store, a command stand-in and an audio controller that
// answers the playhead the test sets. The section is 314 × 100, so its waveform area is (7, 18, 300, 79).
class WaveformSectionTest : public Quorvin::Test::TracksSectionFixture
{
protected:
    // The base fixture is set up first, then the audio controller is registered, so both are in
    // place before a test builds a section. The fixed rate of 44100 makes ruler times predictable:
    // 2 ms is 88 whole samples.
    void SetUp() override
    {
        TracksSectionFixture::SetUp();
        VX::Lifecycle::setProjectSampleRate(44100.0);
        InterfaceManager::setInterface<VxIAudioController>(&m_audio);
    }
    // Undoes SetUp in reverse. The section goes first because waiting for its jobs needs the pool
    // and the log, and because the controller it asks for the playhead must outlast it. If a test
    // has already destroyed its section, the second reset does nothing.
    void TearDown() override
    {
        destroySection();
        InterfaceManager::removeInterface<VxIAudioController>();
        TracksSectionFixture::TearDown();
    }

    // Static, so that a thread's lambda can call it without capturing the fixture. The interface
    // must be registered, as the pointer is dereferenced unchecked.
    static VX::ProjectHandling::VxIProjectState& projectState()
    {
        return *InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectState>();
    }

    // The reference stays valid until destroySection or the next makeSection. A second call builds
    // the new section before the assignment frees the old one, so a test that needs several calls
    // destroySection between them; otherwise both would briefly exist and both would react to
    // messages.
    VxWaveformSection& makeSection(int width = 314, int height = 100)
    {
        m_section = std::make_unique<VxWaveformSection>();
        m_section->setBounds(0, 0, width, height);
        return *m_section;
    }

    // Waits for the thumbnail jobs, then lets the section go.
    void destroySection()
    {
        waitForThumbnails();
        m_section.reset();
    }

    // Until every thumbnail job queued so far has reported its end on the message thread.
    void waitForThumbnails()
    {
        auto* pool = InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>();
        // The jobs' reports are delivered on the thread that runs the test, so it has to pump
        // messages here; merely blocking would hold back what it waits for. The log is compared
        // over the whole test: there must be as many delivered end reports as queued job requests.
        // That covers a request not yet in the pool and a finished job whose report is still on
        // its way, which the two group checks alone could miss.
        EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([this, pool] {
            return countLog("Delivering message <ThreadPoolJobFinished>") >= countLog("Queueing message AddJobNoParam")
                   && !pool->hasJobGroup(VX::ThreadPool::MasterThumbnailGeneration)
                   && !pool->hasJobGroup(VX::ThreadPool::PreviewThumbnailGeneration)
                   && VxMessageHandler::areAllMessagesDelivered();
        }));
    }

    // One side with tracks of these lengths of a quiet ramp, and a preview of the side's length.
    void makeSide(const std::vector<int>& lengths)
    {
        // Starts from an empty project, so a later call replaces the side instead of adding to it.
        // With no lengths the side ends up with no tracks and no samples.
        data().clear();
        int total = 0;
        for (std::size_t i = 0; i < lengths.size(); ++i)
        {
            const auto name = "track " + juce::String(static_cast<int>(i) + 1);
            // Each track starts where the previous one ended: lengths 200 and 400 give starts 0
            // and 200 and a total of 600.
            VX::Data::VxTrack track(name, name, total, lengths[i]);
            track.getMasterAudio().setSize(2, lengths[i]);
            // The ramp repeats every seven samples and peaks at 0.02 × 6 / 7, about 0.017. It is
            // not silent, yet far from full scale.
            for (int s = 0; s < lengths[i]; ++s)
                for (int c = 0; c < 2; ++c)
                    track.getMasterAudio().setSample(c, s, 0.02f * static_cast<float>(s % 7) / 7.0f);
            data().getSideRef(0).addTrack(std::move(track));
            total += lengths[i];
        }
        data().getSideRef(0).getPreviewAudio().setSize(2, total);
        data().getSideRef(0).getPreviewAudio().clear();
        handler().setCurrentSideIndex(0);
        // The flag has to agree with the data: the section stays disabled on a side without track
        // data, whatever state it enters. Removing it matters when a test empties a side that was
        // filled before.
        if (total > 0)
            projectState().addFlag(VX::ProjectHandling::VxProjectStateFlag::HasTrackData);
        else
            projectState().removeFlag(VX::ProjectHandling::VxProjectStateFlag::HasTrackData);
    }

    // What the section does after the tracks changed: leaving and entering DiscLayout.
    void showSide()
    {
        // The exit event tells the section what is about to change, and the entry then acts on it.
        // An entry without a matching exit would not regenerate the thumbnails.
        m_section->StateExit(WaveformTestStateId::DiscLayout, waveformEvent(WaveformTestEventId::AddTracks));
        m_section->StateEntry(WaveformTestStateId::DiscLayout,
                              waveformEvent(WaveformTestEventId::TracksProcessingDidFinish));
        waitForThumbnails();
    }

    // Appends to the first side's list for this parameter, creating the list if there is none.
    // Nothing is announced to the section, so the tests add their issues before the state entry
    // that reads them. Start and stop may be equal, which gives an issue of a single position.
    void addIssue(VX::Data::VxAnalysisParameter parameter, int start, int stop, VX::Data::VxIssueLevel level)
    {
        VX::Data::VxIssue issue;
        issue.m_start_sample.assign(start);
        issue.m_stop_sample.assign(stop);
        issue.m_issue_level.assign(level);
        issue.m_analysis_parameter.assign(parameter);
        data().getSideRef(0).getIssueContainer().getIssueMap()[parameter].push_back(issue);
    }

    // A wheel event built by hand for calling mouseWheelMove directly, without a window. The
    // section is both the event's component and its origin, so x counts from the section's left
    // edge and not from the waveform area, which begins 7 pixels further right.
    juce::MouseEvent wheelEventAt(float x)
    {
        const auto position = juce::Point<float>(x, 50.0f);
        return {juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                m_section.get(), m_section.get(), juce::Time(), position, juce::Time(), 0, false};
    }

    static juce::MouseWheelDetails wheel(float deltaX, float deltaY)
    {
        // The braces zero the remaining fields, so the wheel is neither reversed, smooth nor
        // inertial.
        juce::MouseWheelDetails details{};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        return details;
    }

    // Delivers the message at once, after every message posted earlier: a message delivered out of order
    // would leave the messaging looking busy for good.
    template <typename Msg>
    static void deliverNow()
    {
        // Drains the queue first, so that this message is the newest one when it is delivered.
        EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([] { return VxMessageHandler::areAllMessagesDelivered(); }));
        // The created message belongs to the caller. It is freed here after the synchronous
        // delivery has returned.
        std::unique_ptr<Msg> message(VxMessageHandler::createMessage<Msg>());
        VxMessageHandler::postMessageSync(*message);
    }

    // Counts log messages that contain the text, each at most once. The log grows during a test,
    // so callers compare two counts or take a difference instead of expecting an absolute number.
    int countLog(const std::string& text) const
    {
        int count = 0;
        for (const auto& message : m_log.messages())
            count += message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // True as soon as the thumbnail holds any finished sample; it does not show that the whole
    // side is covered. Callers wait for the jobs first.
    bool filled(VxAudioThumbnailType type)
    {
        return m_section->getThumbnailStore().getThumbnail(type, 0)->getNumSamplesFinished() > 0;
    }

    Quorvin::Test::LevelFeedingAudioController m_audio;
    std::unique_ptr<VxWaveformSection> m_section;
};

TEST(WaveformViewTest, VisibleLengthFollowsTheZoomAndNeverDropsBelowOneSample)
{
    struct Case
    {
        double zoom;
        int total, expected;
    };
    // The length is total × 10^(5 × (zoom − 1)), rounded, with the zoom held between 0 and 1. Zoom
    // 0.5 on 10000000 samples gives 10^-2.5 of them, 31622.8, so 31623. At zoom 0 a side of 50
    // would show 0.0005 samples and is raised to 1. Only a side without samples may show 0.
    const Case cases[] = {
        {1.0, 1000000, 1000000}, {0.97, 1000000, 707946}, {0.5, 10000000, 31623}, {0.0, 10000000, 100},
        {0.0, 50, 1},            {0.1, 50, 1},            {1.0, 0, 0},           {-0.5, 1000, 1},
        {1.5, 1000, 1000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VxWaveformSection::visibleLengthFor(c.zoom, c.total), c.expected) << c.zoom << " of " << c.total;
}

TEST(WaveformViewTest, RulerSpacingFirstTickAndStepFollowTheShownSeconds)
{
    struct Case
    {
        double seconds, interval;
        int subdivisions;
    };
    // The values on either side of each boundary are what matter: 0.8 s still gets ticks of 0.1 s,
    // eight of them, while 0.81 s moves on to 0.2 s. The long end is coarser: 1200 s keeps 120 s,
    // ten intervals, and 1201 s goes to 300 s.
    const Case spacing[] = {
        {0.0, 0.001, 2},  {0.008, 0.001, 2}, {0.0081, 0.002, 2}, {0.03, 0.005, 5},  {0.8, 0.1, 2},
        {0.81, 0.2, 2},   {1.6, 0.2, 2},     {1.61, 0.5, 5},     {8.0, 1.0, 2},     {100.0, 30.0, 5},
        {1200.0, 120, 2}, {1201.0, 300, 5},
    };
    for (const auto& c : spacing)
    {
        const auto found = VxWaveformSection::rulerSpacingFor(c.seconds);
        EXPECT_DOUBLE_EQ(found.interval, c.interval) << c.seconds;
        EXPECT_EQ(found.subdivisions, c.subdivisions) << c.seconds;
    }

    struct Tick
    {
        int start;
        double rate, interval;
        int first, step;
    };
    // The first tick is the last multiple of the step at or before the start, so ticks keep their
    // place in the side while the view scrolls. With 0.2 s at 44100 Hz the step is 8820 samples;
    // 100000 / 8820 is 11 and a rest, so the first tick is 11 × 8820 = 97020.
    const Tick ticks[] = {
        {0, 44100.0, 0.2, 0, 8820},
        {100000, 44100.0, 0.2, 97020, 8820},
        {44100, 44100.0, 1.0, 44100, 44100},
        {123, 48000.0, 0.001, 96, 48},
        // A millisecond of a 500 Hz side holds no whole sample: the ticks still move on.
        {7, 500.0, 0.001, 7, 1},
    };
    for (const auto& t : ticks)
    {
        EXPECT_EQ(VxWaveformSection::firstRulerTick(t.start, t.rate, t.interval), t.first) << t.start;
        EXPECT_EQ(VxWaveformSection::rulerTickStep(t.rate, t.interval), t.step) << t.start;
    }
}

TEST(WaveformKeepInViewTest, ScrollsOnlyWhenThePlayheadLeavesTheWindow)
{
    struct Case
    {
        const char* what;
        int position, start, length, side, expected;
    };
    // A position from start up to and including start + length leaves the view alone. Any other
    // position becomes the centre: 2001 − 1000 / 2 = 1501. The result is then held between 0 and
    // side − length, so 9900 − 500 = 9400 becomes 9000. If the side is shorter than the window,
    // the upper limit would be negative and 0 wins.
    const Case cases[] = {
        {"inside", 1500, 1000, 1000, 10000, 1000},
        {"at the window's start", 1000, 1000, 1000, 10000, 1000},
        {"at its last offset", 2000, 1000, 1000, 10000, 1000},
        {"one past the end re-centres", 2001, 1000, 1000, 10000, 1501},
        {"before the window re-centres", 999, 1000, 1000, 10000, 499},
        {"near the side's end ends there", 9900, 1000, 1000, 10000, 9000},
        {"near the side's start begins at 0", 100, 5000, 1000, 10000, 0},
        {"odd length halves downwards", 5000, 0, 1001, 10000, 4500},
        {"side shorter than the window", 300, 1000, 1000, 400, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VxWaveformSection::keepInView(c.position, c.start, c.length, c.side), c.expected) << c.what;
}

TEST_F(WaveformSectionTest, RegistersItsThreeMessagesInOrderAndFollowsThePlayhead)
{
    auto& section = makeSection();
    // The names are read from the log in the order they were written, which makes the order of
    // registration part of the check. Each name is the text between the prefix and the next comma.
    std::vector<std::string> registered;
    const std::string prefix = "Register callback for ";
    for (const auto& message : m_log.messages())
    {
        const auto at = message.find(prefix);
        if (at == std::string::npos || message.find("VxWaveformSection") == std::string::npos)
            continue;
        const auto start = at + prefix.size();
        registered.push_back(message.substr(start, message.find(',', start) - start));
    }
    EXPECT_EQ(registered, (std::vector<std::string>{"<TrackTitlesChanged>", "<AudioPlaybackPositionChanged>",
                                                    "<EffectSettingsChanged>"}));
    EXPECT_EQ(section.getNotificationProfile().getEntries().size(), 1u);

    // The window covers 1000 to 2000. The playhead at 1800 is inside and the view stays; at 9999
    // centring would give 9499, which is held at 10000 − 1000 = 9000.
    section.setView(10000, 1000, 1000);
    m_audio.playhead = 1800;
    deliverNow<VxMessageAudioPlaybackPositionChanged>();
    EXPECT_EQ(section.getVisibleStart(), 1000);
    m_audio.playhead = 9999;
    deliverNow<VxMessageAudioPlaybackPositionChanged>();
    EXPECT_EQ(section.getVisibleStart(), 9000);

    destroySection();
    EXPECT_TRUE(m_log.contains("Unregister callbacks for receiverclass VX::UI::VxWaveformSection"));
}

TEST_F(WaveformSectionTest, ZoomStepsKeepTheCentreAndStayInsideTheirLimits)
{
    auto& section = makeSection();
    section.setView(1000000, 0, 0);
    // With the full flag set the step goes straight to the end of the zoom range, even though it
    // asks to zoom in: the whole side is shown at zoom 1. The steps below rely on this starting
    // point.
    section.zoomStep(true, true);
    EXPECT_EQ(section.getVisibleLength(), 1000000);
    EXPECT_EQ(section.getVisibleStart(), 0);
    EXPECT_DOUBLE_EQ(section.getZoom(), 1.0);

    struct Step
    {
        bool zoomIn, full;
        int length, start;
    };
    // One step changes the zoom by 0.03, which scales the length by 10^0.15 or 10^-0.15. The first
    // start is 500000 − 707946 / 2 = 146027. The second is 500000 − 250593.5 = 249406.5, cut to
    // 249406, and that lost half moves the way back to 146026.
    const Step steps[] = {
        {true, false, 707946, 146027},  // 10^-0.15 of the side, about the old centre
        {true, false, 501187, 249406},  // 10^-0.3
        {false, false, 707946, 146026}, // back out: the half sample of the way in is truncated
        {false, false, 1000000, 0},
        {false, false, 1000000, 0},     // zooming out further stays at the whole side
    };
    for (const auto& step : steps)
    {
        section.zoomStep(step.zoomIn, step.full);
        EXPECT_EQ(section.getVisibleLength(), step.length);
        EXPECT_EQ(section.getVisibleStart(), step.start);
        EXPECT_DOUBLE_EQ(section.getPixelsPerSample(), 300.0 / step.length);
    }
    EXPECT_LE(section.getZoom(), 1.0);

    // Going from 1 to 0 in steps of 0.03 takes 34 steps, so 40 also prove that the zoom stops at
    // 0. What is left is 1000000 × 10^-5 = 10 samples; the start may have drifted a little through
    // repeated truncation, hence the tolerance.
    for (int i = 0; i < 40; ++i)
        section.zoomStep(true, false);
    EXPECT_DOUBLE_EQ(section.getZoom(), 0.0);
    EXPECT_EQ(section.getVisibleLength(), 10);
    EXPECT_NEAR(section.getVisibleStart() + 5, 500000, 20); // still about the centre

    // A 50-sample side at the deepest zoom still shows one sample.
    section.setView(50, 0, 50);
    // The zoom is already 0 from the loop above, so this step only recomputes the view for the
    // shorter side. The centre 25 less half a sample is 24.5, cut to 24, and the single sample
    // fills all 300 pixels.
    section.zoomStep(true, false);
    EXPECT_EQ(section.getVisibleLength(), 1);
    EXPECT_EQ(section.getVisibleStart(), 24);
    EXPECT_DOUBLE_EQ(section.getPixelsPerSample(), 300.0);
}

TEST_F(WaveformSectionTest, WheelZoomsAboutTheMouseAndScrollsSidewaysOnLongAndShortSides)
{
    auto& section = makeSection(1400, 100); // area width 1386: the anchor product exceeds 32 bits
    struct Case
    {
        int total;
        float x;
        int length, start;
    };
    // A wheel notch lowers the zoom by 0.05, so the length becomes 10^-0.25 of the side, 5623413
    // of 10000000, and 4376587 samples drop out of view. The start is that number × x / 1386, with
    // x taken from the section's edge: × 7 gives 22103 and × 700 gives 2210397. At x = 1393 the
    // product exceeds 4376587 and is held there. For 50 samples 22 drop out, giving 0, 11 and 22.
    const Case cases[] = {
        {10000000, 7.0f, 5623413, 22103},    {10000000, 700.0f, 5623413, 2210397},
        {10000000, 1393.0f, 5623413, 4376587}, {50, 7.0f, 28, 0},
        {50, 700.0f, 28, 11},                {50, 1393.0f, 28, 22},
    };
    for (const auto& c : cases)
    {
        // Each case goes back to the whole side at zoom 1, since the zoom left by the case before
        // would otherwise carry over.
        section.setView(c.total, 0, 0);
        section.zoomStep(true, true);
        section.mouseWheelMove(wheelEventAt(c.x), wheel(0.0f, 1.0f));
        EXPECT_NEAR(section.getZoom(), 0.95, 1e-12);
        EXPECT_EQ(section.getVisibleLength(), c.length) << c.total << " at " << c.x;
        EXPECT_EQ(section.getVisibleStart(), c.start) << c.total << " at " << c.x;
    }

    // Sideways: 300 pixels' worth of samples, either way, clamped at both ends.
    section.setView(10000000, 0, 0);
    section.zoomStep(true, true);
    section.mouseWheelMove(wheelEventAt(700.0f), wheel(0.0f, 1.0f));
    // A positive sideways delta moves towards the start. One unit is 300 × 5623413 / 1386, about
    // 1217189 samples: 2210397 − 1217189 = 993208. Two units the other way then give 3427585. The
    // steps of 10 overshoot on purpose to reach 4376587, the last start that fills the window, and
    // then 0.
    section.mouseWheelMove(wheelEventAt(700.0f), wheel(1.0f, 0.0f));
    EXPECT_EQ(section.getVisibleStart(), 993208);
    section.mouseWheelMove(wheelEventAt(700.0f), wheel(-2.0f, 0.0f));
    EXPECT_EQ(section.getVisibleStart(), 3427585);
    section.mouseWheelMove(wheelEventAt(700.0f), wheel(-10.0f, 0.0f));
    EXPECT_EQ(section.getVisibleStart(), 4376587);
    section.mouseWheelMove(wheelEventAt(700.0f), wheel(10.0f, 0.0f));
    EXPECT_EQ(section.getVisibleStart(), 0);
}

TEST_F(WaveformSectionTest, AZeroWideAreaOrAnEmptySideDividesByNothing)
{
    // Ten pixels are fewer than the two side margins of 7, so the area's width is held at 0
    // instead of turning negative. Scale, wheel anchor and sideways scroll all relate samples to
    // that width.
    auto& section = makeSection(10, 100);
    EXPECT_EQ(section.getWaveformArea(), juce::Rectangle<int>(7, 18, 0, 79));
    section.setView(1000, 0, 0);
    section.zoomStep(true, true);
    EXPECT_DOUBLE_EQ(section.getPixelsPerSample(), 0.0);
    section.mouseWheelMove(wheelEventAt(5.0f), wheel(0.0f, 1.0f));
    EXPECT_EQ(section.getVisibleStart(), 0);
    section.mouseWheelMove(wheelEventAt(5.0f), wheel(1.0f, 0.0f));
    EXPECT_EQ(section.getVisibleStart(), 0);
    // Painting takes its own path through the same divisions, so a snapshot is needed as well as
    // the getters.
    EXPECT_FALSE(section.createComponentSnapshot(section.getLocalBounds()).isNull());

    // Now the height collapses while the width is back at 300, and the side is empty: here the
    // visible length is the zero divisor. With nothing to stand on, the playhead is hidden.
    section.setSize(314, 5);
    EXPECT_EQ(section.getWaveformArea(), juce::Rectangle<int>(7, 8, 300, 0));
    section.setView(0, 0, 0);
    section.zoomStep(true, true);
    EXPECT_EQ(section.getVisibleLength(), 0);
    EXPECT_FALSE(section.getPlayhead().isVisible());
    EXPECT_FALSE(section.createComponentSnapshot(section.getLocalBounds()).isNull());
}

TEST_F(WaveformSectionTest, MouseGesturesMoveThePlayheadOrTheView)
{
    makeSide({200, 400}); // markers at samples 0 and 200; 0.5 pixels per sample
    auto& section = makeSection();
    Quorvin::Test::MouseDriver mouse(section);
    showSide();
    ASSERT_TRUE(section.isEnabled());
    // The expected samples below hold only at this scale, 600 samples over 300 pixels. An assert
    // stops the test if it is off, as every later number would be wrong too.
    ASSERT_EQ(section.getVisibleLength(), 600);

    struct Case
    {
        const char* what;
        int playhead;
        std::vector<juce::Point<float>> path; // press, drags, release
        bool doubleClick;
        int expected;
    };
    // The playhead at 300 stands at (144, 0, 25, 100).
    const Case cases[] = {
        {"a click in the area moves it", 300, {{100, 60}, {100, 60}}, false, 184},
        {"a press on it alone keeps it", 300, {{156, 50}, {156, 50}}, false, 300},
        {"a drag of it sets it on release", 300, {{156, 50}, {180, 50}, {206, 50}}, false, 396},
        {"a double click on a marker's top jumps to its start", 0, {{105, 10}}, true, 200},
        {"a double click on its line jumps to the sample", 0, {{105, 60}}, true, 194},
    };
    for (const auto& c : cases)
    {
        m_audio.playhead = c.playhead;
        // Moves the playhead component to the position just set. Whether a press catches the
        // playhead or the area depends on where it stands.
        section.updatePlayheadPosition();
        if (c.doubleClick)
            mouse.doubleClick(c.path.front());
        else
        {
            mouse.press(c.path.front());
            // The middle points are drags; the first point is the press and the last the release.
            // A path of two points therefore makes no drag at all.
            for (std::size_t i = 1; i + 1 < c.path.size(); ++i)
                mouse.dragTo(c.path[i]);
            mouse.release(c.path.back());
        }
        EXPECT_EQ(m_audio.playhead, c.expected) << c.what;
        // After each gesture the drag state must be cleared, or the next case would start in the
        // middle of a drag.
        EXPECT_EQ(section.getDragTarget(), VxWaveformSection::DragTarget::None) << c.what;
        EXPECT_FALSE(section.getPlayhead().isDragging()) << c.what;
        EXPECT_EQ(section.getVisibleStart(), 0) << c.what;
    }

    // Dragging the area scrolls a zoomed view and leaves the playhead alone.
    section.setView(6000, 2000, 600);
    m_audio.playhead = 5000;
    section.updatePlayheadPosition();
    mouse.press({100, 60});
    mouse.dragTo({120, 60});
    EXPECT_EQ(section.getVisibleStart(), 1960);
    mouse.release({150, 60});
    EXPECT_EQ(section.getVisibleStart(), 1900);
    EXPECT_EQ(m_audio.playhead, 5000);

    // A real wheel notch through the window.
    section.setView(600, 0, 0);
    section.zoomStep(true, true);
    // Unlike the hand-built wheel events, this one goes through the mouse driver. At zoom 0.95 the
    // length is 600 × 0.5623, rounded to 337.
    mouse.wheel({157, 60}, 0.0f, 1.0f);
    EXPECT_NEAR(section.getZoom(), 0.95, 1e-12);
    EXPECT_EQ(section.getVisibleLength(), 337);

    // Disabled, the section ignores the mouse.
    section.setEnabled(false);
    m_audio.playhead = 300;
    mouse.click({100, 60});
    EXPECT_EQ(m_audio.playhead, 300);
}

TEST_F(WaveformSectionTest, PlayheadAndMarkersStandAtTheirSamples)
{
    makeSide({200, 400});
    auto& section = makeSection();
    m_audio.playhead = 300;
    showSide();

    // Sample 300 lies 150 pixels into the area, at x = 157; the 25-pixel playhead starts 13 pixels
    // left of that and covers the full height.
    EXPECT_EQ(section.getPlayhead().getBounds(), juce::Rectangle<int>(144, 0, 25, 100));
    EXPECT_TRUE(section.getPlayhead().isVisible());
    const auto& font = style().getFont(VX::UI::Style::VxFontId::Marker);
    const auto& markers = section.getMarkers();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0]->getStartSample(), 0);
    EXPECT_EQ(markers[1]->getStartSample(), 200);
    EXPECT_EQ(markers[1]->getTitle(), "track 2");
    // A marker starts 7 pixels left of its sample's place, so sample 200, drawn at 107, gives x =
    // 100. Its width is the title's width rounded up, plus 16.
    EXPECT_EQ(markers[0]->getBounds(),
              juce::Rectangle<int>(0, 0, static_cast<int>(std::ceil(font.getStringWidthFloat("track 1"))) + 16, 100));
    EXPECT_EQ(markers[1]->getBounds(),
              juce::Rectangle<int>(100, 0, static_cast<int>(std::ceil(font.getStringWidthFloat("track 2"))) + 16, 100));

    // Zoomed onto the first half: the second track's marker and the playhead at 450 are outside.
    section.zoomStep(true, false);
    section.setView(600, 0, 300);
    m_audio.playhead = 450;
    // This update only places or hides the playhead and never scrolls the view. Scrolling is left
    // to the playback message below.
    section.updatePlayheadPosition();
    EXPECT_FALSE(section.getPlayhead().isVisible());
    // Playback leaving the range recentres it, up to the side's end.
    deliverNow<VxMessageAudioPlaybackPositionChanged>();
    // Centring on 450 in a window of 300 gives 450 − 150 = 300, which is also the last start a
    // side of 600 allows.
    EXPECT_EQ(section.getVisibleStart(), 300);
    EXPECT_TRUE(section.getPlayhead().isVisible());
    // Both tracks start before sample 300, so no marker remains. Scrolling has to rebuild the
    // markers and not merely move them.
    EXPECT_EQ(section.getMarkers().size(), 0u);
}

// A side of as many tracks as a side can show, each title as long as a title can be, gets its markers and is
// painted with work bound by the section's width: a marker measures and lays out no more of its title than
// reaches the section's edge.
TEST_F(WaveformSectionTest, TheLongestTitlesOfManyTracksAreMarkedAndPaintedWithWorkBoundByTheWidth)
{
    // Tracks of ten samples each keep the audio tiny, so that the cost of the test lies in the
    // titles and the number of markers.
    constexpr int tracks = VX::Data::VxProjectData::MaximumTrackCount / 2;
    const auto title = juce::String::repeatedString("b", static_cast<int>(VX::Data::MaximumTextBytes));
    data().clear();
    for (int i = 0; i < tracks; ++i)
    {
        VX::Data::VxTrack track("t" + juce::String(i), title, i * 10, 10);
        track.getMasterAudio().setSize(2, 10);
        track.getMasterAudio().clear();
        data().getSideRef(0).addTrack(std::move(track));
    }
    data().getSideRef(0).getPreviewAudio().setSize(2, tracks * 10);
    data().getSideRef(0).getPreviewAudio().clear();
    handler().setCurrentSideIndex(0);
    projectState().addFlag(VX::ProjectHandling::VxProjectStateFlag::HasTrackData);

    // The count has to exist before the section does, because the section takes its fonts while it
    // is being built. Created later, it would see nothing measured.
    const Quorvin::Test::MeasuredTextCount measured;
    auto& section = makeSection(1000, 100);
    m_audio.playhead = 0;
    showSide();
    deliverNow<VxMessageAudioPlaybackPositionChanged>();
    section.createComponentSnapshot(section.getLocalBounds());
    std::cout << tracks << " markers of the longest titles: " << measured.characters() << " characters measured\n";
    // A title is measured for the marker's width and laid out for its paint, no further than the section's edge:
    // a few characters a pixel for each marker, however long the titles.
    EXPECT_GT(measured.characters(), 0) << "the count sees the markers' font";
    // The limit grows with the number of tracks and the section's width, 8000 characters for each
    // track at 1000 pixels, and does not contain the title's length. Measuring whole titles is
    // what would break it.
    EXPECT_LE(measured.characters(), std::int64_t{8} * tracks * section.getWidth());
    ASSERT_EQ(section.getMarkers().size(), static_cast<std::size_t>(tracks));
    // Compared inside EXPECT_TRUE, so a failure prints the short note and not two titles of the
    // maximum length.
    EXPECT_TRUE(section.getMarkers().back()->getTitle() == title) << "a marker is found by its whole title";
    // The section took its fonts from the counting style: it goes before the count.
    destroySection();
}

TEST_F(WaveformSectionTest, DisabledItShowsAGridAndNoButtonsEnabledARuler)
{
    makeSide({600});
    auto& section = makeSection();
    section.setEnabled(false);
    auto snapshot = section.createComponentSnapshot(section.getLocalBounds());
    const auto grid = argb(VxColourId::WaveformDark);
    // The grid has a line every 20 pixels from the area's left edge. In 300 pixels that leaves 14
    // lines inside, at x = 27 to 287; the pixel midway between two lines must differ.
    for (int i = 1; i <= 14; ++i)
        EXPECT_EQ(pixelOf(snapshot, 7 + i * 20, 90), grid) << i;
    EXPECT_NE(pixelOf(snapshot, 7 + 10, 90), grid);
    for (auto* child : section.getChildren())
    {
        if (dynamic_cast<VX::UI::VxDrawableButton*>(child) != nullptr)
        {
            EXPECT_FALSE(child->isVisible());
        }
    }

    showSide();
    ASSERT_TRUE(section.isEnabled());
    snapshot = section.createComponentSnapshot(section.getLocalBounds());
    // 600 samples at 44.1 kHz: 2 ms ticks every 88 samples (44 pixels) in the mid colour, halves between them.
    EXPECT_EQ(pixelOf(snapshot, 51, 90), argb(VxColourId::WaveformMid));
    EXPECT_EQ(pixelOf(snapshot, 29, 90), argb(VxColourId::WaveformDark));
    EXPECT_NE(pixelOf(snapshot, 40, 90), argb(VxColourId::WaveformDark));
    int visibleButtons = 0;
    for (auto* child : section.getChildren())
        visibleButtons += dynamic_cast<VX::UI::VxDrawableButton*>(child) != nullptr && child->isVisible() ? 1 : 0;
    EXPECT_EQ(visibleButtons, 3);
}

TEST_F(WaveformSectionTest, IssueBandsAreAtLeastFourPixelsAmberForWarningsRedOtherwise)
{
    using VX::Data::VxAnalysisParameter;
    using VX::Data::VxIssueLevel;
    makeSide({600});
    // The section lists only the issues of the selected parameter, so the parameter has to match
    // the one the issues are added under.
    projectState().setAnalysisParameter(VxAnalysisParameter::Width);
    addIssue(VxAnalysisParameter::Width, 100, 100, VxIssueLevel::Warning);
    addIssue(VxAnalysisParameter::Width, 400, 440, VxIssueLevel::Error);
    addIssue(VxAnalysisParameter::Width, 520, 520, VxIssueLevel::Info);
    auto& section = makeSection();
    section.setView(600, 0, 0);
    // The entry is given no event at all and must still read the issues and enable nothing on the
    // strength of one.
    section.StateEntry(WaveformTestStateId::DiscLayout, nullptr);
    ASSERT_EQ(section.getIssues().size(), 3u);
    ASSERT_EQ(section.getVisibleLength(), 600);

    const auto snapshot = section.createComponentSnapshot(section.getLocalBounds());
    const auto fill = style().getColour(VxColourId::HighlightFill1);
    // The band colour is laid over the area's fill at 40 per cent of the colour's own alpha, so
    // the expected value follows the style and is not fixed in the test.
    const auto band = [&](VxColourId id) {
        const auto colour = style().getColour(id);
        return fill.overlaidWith(colour.withAlpha(static_cast<juce::uint8>(std::lround(colour.getAlpha() * 0.4))));
    };
    // Allows two steps a channel, as blending while painting may round differently from the
    // calculation here. Alpha is not compared.
    const auto near = [](juce::uint32 actual, juce::Colour expected) {
        const juce::Colour a(actual);
        return std::abs(a.getRed() - expected.getRed()) <= 2 && std::abs(a.getGreen() - expected.getGreen()) <= 2
               && std::abs(a.getBlue() - expected.getBlue()) <= 2;
    };
    struct Probe
    {
        int x;
        juce::Colour expected;
    };
    // At half a pixel a sample, the issue at 100 starts at 7 + 50 = 57 and is widened to cover 57
    // to 60. The one from 400 to 440 is 20 pixels wide, from 207 up to 226. The one at 520 starts
    // at 267. Each third probe lies just past its band and must show the plain fill.
    const Probe probes[] = {
        {57, band(VxColourId::Warning)}, {60, band(VxColourId::Warning)}, {62, fill},
        {207, band(VxColourId::Error)},  {226, band(VxColourId::Error)},  {228, fill},
        {267, band(VxColourId::Error)},  {270, band(VxColourId::Error)},  {272, fill},
    };
    for (const auto& probe : probes)
        EXPECT_TRUE(near(pixelOf(snapshot, probe.x, 90), probe.expected))
            << probe.x << ": " << juce::Colour(pixelOf(snapshot, probe.x, 90)).toDisplayString(true) << " instead of "
            << probe.expected.toDisplayString(true);
    // Makes sure the warning and error colours are further apart than the tolerance; otherwise the
    // probes above could not tell them from each other.
    EXPECT_FALSE(near(pixelOf(snapshot, 58, 90), band(VxColourId::Error)));
}

TEST_F(WaveformSectionTest, AnAnalysisParameterSetOnAnotherThreadRefreshesTheIssuesOnTheMessageThread)
{
    using VX::Data::VxAnalysisParameter;
    using VX::Data::VxIssueLevel;
    makeSide({600});
    addIssue(VxAnalysisParameter::Width, 10, 20, VxIssueLevel::Warning);
    addIssue(VxAnalysisParameter::Depth, 30, 40, VxIssueLevel::Error);
    addIssue(VxAnalysisParameter::Depth, 50, 60, VxIssueLevel::Error);
    projectState().setAnalysisParameter(VxAnalysisParameter::Width);
    auto& section = makeSection();
    section.StateEntry(WaveformTestStateId::DiscLayout, nullptr);
    ASSERT_EQ(section.getIssues().size(), 1u);

    // The change is made under the project's write lock, which ends with the lambda. The join
    // comes before the pumping, so the new value is set for certain when the wait begins.
    std::thread writer([] {
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        projectState().setAnalysisParameter(VxAnalysisParameter::Depth);
    });
    writer.join();
    // The list is refreshed by a message, so it changes only once messages are pumped. The two
    // parameters have different numbers of issues, 2 and 1, which lets the size alone show which
    // one is listed.
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&section] { return section.getIssues().size() == 2u; }));
    projectState().setAnalysisParameter(VxAnalysisParameter::Width);
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&section] { return section.getIssues().size() == 1u; }));

    // Leaving groove processing drops the issues until the next entry.
    section.StateExit(WaveformTestStateId::GrooveProcessing, waveformEvent(WaveformTestEventId::GrooveProcessingDidFinish));
    EXPECT_TRUE(section.getIssues().empty());
}

TEST_F(WaveformSectionTest, ThumbnailsAreRegeneratedOnlyForTheChangesThatNeedThem)
{
    using E = WaveformTestEventId;
    using S = WaveformTestStateId;
    struct Case
    {
        const char* what;
        std::vector<std::pair<S, E>> exits;
        E entry;
        int resets;
        bool master, preview;
        int jobs;
    };
    // Each row gives the exits sent first, the event of the entry that follows, and what must come
    // of it. Saving is the counterexample: on a fresh section it starts no job, so the thumbnails
    // stay empty and the total stays 0. Rows that also need the preview queue 4 jobs instead of 2.
    const Case cases[] = {
        {"tracks added", {{S::DiscLayout, E::AddTracks}}, E::TracksProcessingDidFinish, 1, true, false, 2},
        {"tracks moved", {{S::DiscLayout, E::MoveTracks}}, E::TracksProcessingDidFinish, 1, true, false, 2},
        {"tracks removed", {{S::DiscLayout, E::RemoveTracks}}, E::TracksProcessingDidFinish, 1, true, false, 2},
        {"sides removed", {{S::DiscLayout, E::RemoveSides}}, E::TracksProcessingDidFinish, 1, true, false, 2},
        {"project loaded", {{S::DiscLayout, E::LoadProject}}, E::ProjectProcessingDidFinish, 1, true, false, 2},
        {"side switched", {{S::DiscLayout, E::SwitchCurrentSide}}, E::TracksProcessingDidFinish, 1, true, true, 4},
        // The files added before a refused or cancelled one stay on the side and are shown as after any add.
        {"adding cancelled", {{S::DiscLayout, E::AddTracks}}, E::TracksProcessingDidCancel, 1, true, false, 2},
        {"project saved", {{S::DiscLayout, E::SaveProject}}, E::ProjectProcessingDidFinish, 0, false, false, 0},
        {"groove run",
         {{S::DiscLayout, E::GenerateGroove}, {S::GrooveProcessing, E::GrooveProcessingDidFinish}},
         E::GrooveProcessingDidFinish, 1, true, true, 4},
        {"groove run cancelled",
         {{S::DiscLayout, E::GenerateGroove}, {S::GrooveProcessing, E::GrooveProcessingDidCancel}},
         E::GrooveProcessingDidCancel, 1, true, true, 4},
    };
    makeSide({300, 300});
    for (const auto& c : cases)
    {
        // Every row gets a new section, so neither thumbnails nor pending flags from one row can
        // satisfy the next. The two counts are taken after it is built, which keeps whatever its
        // construction logs out of the differences.
        auto& section = makeSection();
        const int before = countLog("Clearing thumbnail. Type:Master");
        const int jobsBefore = countLog("Queueing message AddJobNoParam");
        for (const auto& [state, event] : c.exits)
            section.StateExit(state, waveformEvent(event));
        EXPECT_FALSE(section.isEnabled()) << c.what;
        section.StateEntry(S::DiscLayout, waveformEvent(c.entry));
        waitForThumbnails();
        // Matches the master type alone: the detailed one would be logged with another word right
        // after the colon and is not counted twice.
        EXPECT_EQ(countLog("Clearing thumbnail. Type:Master") - before, c.resets) << c.what;
        EXPECT_EQ(countLog("Queueing message AddJobNoParam") - jobsBefore, c.jobs) << c.what;
        EXPECT_EQ(filled(VxAudioThumbnailType::Master), c.master) << c.what;
        EXPECT_EQ(filled(VxAudioThumbnailType::DetailedMaster), c.master) << c.what;
        EXPECT_EQ(filled(VxAudioThumbnailType::Preview), c.preview) << c.what;
        EXPECT_EQ(section.getTotalSamples(), c.master ? 600 : 0) << c.what;
        EXPECT_TRUE(section.isEnabled()) << c.what;
        destroySection();
    }

    // After a cancelled add the master flag stays set: the next entry regenerates.
    auto& section = makeSection();
    section.StateExit(S::DiscLayout, waveformEvent(E::AddTracks));
    section.StateEntry(S::DiscLayout, waveformEvent(E::TracksProcessingDidCancel));
    // A second entry with no exit before it: nothing announces a new change, so only the flag left
    // from the cancelled add can bring the regeneration about.
    section.StateEntry(S::DiscLayout, waveformEvent(E::TracksProcessingDidFinish));
    waitForThumbnails();
    EXPECT_TRUE(filled(VxAudioThumbnailType::Master));
    EXPECT_EQ(section.getVisibleLength(), 600);
}

TEST_F(WaveformSectionTest, EffectChangesAreBusyUntilTheirThumbnailsAndNoLongerWithoutAJob)
{
    makeSide({300, 300});
    auto& section = makeSection();
    // The message is delivered synchronously, so the busy state can be read right after it, before
    // any job's report has been pumped.
    deliverNow<VxMessageEffectSettingsChanged>();
    EXPECT_TRUE(section.isBusy());
    EXPECT_FALSE(section.isEnabled());
    waitForThumbnails();
    EXPECT_FALSE(section.isBusy());
    EXPECT_TRUE(section.isEnabled());
    EXPECT_TRUE(filled(VxAudioThumbnailType::Master));

    {
        // The project is busy: no job starts, so nothing would end the busy state.
        Quorvin::Test::ProjectDataLockHolder holder;
        deliverNow<VxMessageEffectSettingsChanged>();
        EXPECT_FALSE(section.isBusy());
    }
    // An empty side has nothing to generate.
    makeSide({});
    // The side was emptied without a state change, so the message alone has to bring the section's
    // total down to 0.
    deliverNow<VxMessageEffectSettingsChanged>();
    EXPECT_FALSE(section.isBusy());
    EXPECT_FALSE(section.isEnabled()); // no track data
    EXPECT_EQ(section.getTotalSamples(), 0);

    // A completion that arrives after the section is gone finds nothing to call.
    const auto completion = section.makeThumbnailCompletion();
    destroySection();
    completion();
    SUCCEED();
}

TEST_F(WaveformSectionTest, PlayheadAndMarkerCarryTheirIconsInTheirColours)
{
    // Draws the icon onto a transparent image of its own, 15 pixels square, and reads one pixel
    // that lies inside the shape.
    const auto colourOf = [](const juce::Drawable& drawable, int x, int y) {
        juce::Image image(juce::Image::ARGB, 15, 15, true);
        juce::Graphics g(image);
        drawable.draw(g, 1.0f);
        return pixelOf(image, x, y);
    };
    const VX::UI::VxPlayhead playhead;
    // The index chooses the state: 0 disabled, 1 normal, 2 dragged, as the drawn playhead at the
    // end of this test confirms. An index past these gives null.
    const VxColourId playheadColours[] = {VxColourId::Neutral, VxColourId::Accent, VxColourId::AccentSecondary};
    for (int i = 0; i < 3; ++i)
    {
        const auto* drawable = playhead.getDrawable(i);
        ASSERT_NE(drawable, nullptr);
        EXPECT_EQ(colourOf(*drawable, 7, 3), argb(playheadColours[i])) << i;
    }
    EXPECT_EQ(playhead.getDrawable(3), nullptr);

    const VX::UI::VxTrackMarker marker("Side A, 1", 44100);
    EXPECT_EQ(marker.getTitle(), "Side A, 1");
    EXPECT_EQ(marker.getStartSample(), 44100);
    ASSERT_NE(marker.getDrawable(), nullptr);
    EXPECT_EQ(colourOf(*marker.getDrawable(), 7, 5), argb(VxColourId::AccentSecondary));
    // Checked after the marker has coloured its icon: the style's shared drawable must still be
    // opaque black, so a marker has to colour a copy of its own.
    EXPECT_EQ(colourOf(*style().getDrawable(VX::UI::Style::VxDrawableId::Marker), 7, 5), 0xff000000u);

    // Drawn: the red line below the icon, the icon in the normal, dragged and disabled colours.
    VX::UI::VxPlayhead shown;
    shown.setBounds(0, 0, 25, 100);
    // Takes a new snapshot on each call, so it shows the state at that moment. In a 25-pixel
    // playhead a centred 15-pixel icon starts at 5, so x = 12 is the icon's column 7, the one read
    // above.
    const auto iconAt = [&shown] { return pixelOf(shown.createComponentSnapshot(shown.getLocalBounds()), 12, 3); };
    EXPECT_EQ(pixelOf(shown.createComponentSnapshot(shown.getLocalBounds()), 12, 60), argb(VxColourId::Playhead));
    EXPECT_EQ(iconAt(), argb(VxColourId::Accent));
    shown.setDragging(true);
    EXPECT_EQ(iconAt(), argb(VxColourId::AccentSecondary));
    // Dragging is still set here, so this also shows that the disabled colour takes precedence
    // over the dragged one.
    shown.setEnabled(false);
    EXPECT_EQ(iconAt(), argb(VxColourId::Neutral));
}
} // namespace
