// The record view over the application's real components (null audio device): the groove drawn off screen
// with OpenGL (software renderer under Xvfb), the record section's layout, angles and reactions, and the
// groove warning.

#include "Components/Lifecycle/VxComponentsFactory.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Support/LogCapture.h"
#include "Support/ProjectLockHolder.h"
#include "Support/PumpMessages.h"
#include "UserInterface/Common/UserInterfaceTestSupport.h"
#include "UserInterface/QuietX11Errors.h"
#include "UserInterface/Sections/Record/RenderComponent.h"
#include "UserInterface/Sections/Record/VxRecordSection.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"
#include "Utilities/VxUnits.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using VX::Data::VxAnalysisParameter;
using VX::Data::VxGrooveSummaryPoint;
using VX::Data::VxPlaybackSpeed;
using VX::UI::RenderComponent;
using VX::UI::VxRecordSection;
using StateId = StateMachineClient::StateId;
namespace Flag = VX::ProjectHandling::VxProjectStateFlag;

// One full turn in radians, from which the tests work out expected angles by hand. At 44100
// samples per second a 33 rpm turn takes 1.8 s, so the angle per sample is this value divided by
// 79380.
constexpr double recordTestTwoPi = 6.283185307179586;

// Counts the finish messages of groove renderings. Renderings end asynchronously, so a caller
// notes the count before it starts one and pumps messages until the count has grown, as renderInto
// does. The message can only arrive while the message loop runs.
class RenderFinishedCounter : public VxMessageListener<RenderFinishedCounter>
{
public:
    RenderFinishedCounter() { VxMessageHandler::registerMessageCallback(this, &RenderFinishedCounter::onFinished); }
    int count = 0;

private:
    void onFinished(const VxMessageGrooveRenderingFinished&) { ++count; }
};

// Collects the text of assertions raised during its lifetime, so that a test can expect one or
// prove that none came. Keep its scope as narrow as the calls being examined: an assertion from
// elsewhere in that scope would land in the same list.
class RecordAssertionRecorder
{
public:
    // The mode changes in the initialiser list, before the action is pushed. The expressions
    // vector is declared ahead of m_mode, so it already exists when the first assertion can
    // arrive.
    RecordAssertionRecorder() : m_mode(VX::Util::VxAssertionMode::UserAction)
    {
        VX::Util::VxAssertionControl::pushUserAction(
            [this](VxSourceLocationInfo, const char* expression) { expressions.emplace_back(expression); });
    }
    // The action captures this object, so it has to be popped before the members go. The
    // destructor's body runs first, and m_mode is destroyed after it.
    ~RecordAssertionRecorder() { VX::Util::VxAssertionControl::popUserAction(); }
    std::vector<std::string> expressions;

private:
    VX::Util::VxTemporaryAssertionModeChanger m_mode;
};

// A window holding the render component and the record section, as the main component holds them.
class RecordHost : public juce::Component
{
public:
    // A JUCE OpenGL context attaches only to a component that is showing and has a size. That is
    // why the render component gets one pixel instead of none, and why the host is put on the
    // desktop and made visible. The pictures themselves go to images of their own sizes.
    RecordHost()
    {
        addAndMakeVisible(render);
        render.setBounds(0, 0, 1, 1);
        addAndMakeVisible(section);
        setSize(600, 420);
        addToDesktop(0);
        setVisible(true);
    }
    // Leaves the desktop while both children still exist, because the members are destroyed only
    // after this body has run.
    ~RecordHost() override { removeFromDesktop(); }

    RenderComponent render;
    // Holds a reference to render, so it has to be declared after it: it is then constructed later
    // and destroyed earlier.
    VxRecordSection section{render};
};

// Builds the application's components anew for each test and puts a host window on top of them. A
// test typically writes a groove summary with setSummary, loads it or enters a state, then pumps
// messages until the asynchronous result shows. Environment variable, sample rate and settings
// reader are process-wide, so SetUp keeps their old values and TearDown puts them back.
class RecordSectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The null device has to be chosen before createComponents runs. The former value is kept
        // in an optional, so that a variable that was not set can be told from one that was set to
        // an empty text.
        if (const char* previous = std::getenv("QUORVIN_AUDIO_DEVICE"))
            m_previous_audio_device = previous;
        ::setenv("QUORVIN_AUDIO_DEVICE", "null", 1);
        m_previous_rate = VX::Lifecycle::getProjectSampleRate();
        VX::Lifecycle::createComponents();
        m_state = InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectState>();
        // Installing a reader hands back the one before it, which TearDown reinstalls. It has to
        // be in place before the host is made, because the render component in it builds its
        // colour map from these settings.
        m_previous_reader = VX::UI::VxColourMap::installSettingsReader(
            [](const VX::ProjectHandling::VxProjectDataAccess& access) { return &access.getProjectSettings(); });
        m_finished.emplace();
        m_host = std::make_unique<RecordHost>();
        pump(20);
    }

    // Undoes SetUp from the top down. The host goes first, while the components it uses still
    // exist, and a short pump delivers what it had posted. The counter follows, and the components
    // shut down only after the asynchronous tasks have ended.
    void TearDown() override
    {
        m_host.reset();
        pump(20);
        m_finished.reset();
        VX::UI::VxColourMap::installSettingsReader(std::move(m_previous_reader));
        // A rate that is not positive means that none was set before the test, and that state is
        // restored by clearing, not by setting the number.
        if (m_previous_rate > 0)
            VX::Lifecycle::setProjectSampleRate(m_previous_rate);
        else
            VX::Lifecycle::clearProjectSampleRate();
        InterfaceManager::getTypedInterface<VX::Lifecycle::VxIShutdownSynchronizer>()->waitForAsynchronousTasks();
        VX::Lifecycle::shutdownComponents();
        if (m_previous_audio_device)
            ::setenv("QUORVIN_AUDIO_DEVICE", m_previous_audio_device->c_str(), 1);
        else
            ::unsetenv("QUORVIN_AUDIO_DEVICE");
    }

    static void pump(int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }

    // Runs the message loop until the condition holds, for at most 20 seconds, and tells whether
    // it did. Callers have to check the result, since a timeout by itself fails no test.
    static bool pumpUntil(const std::function<bool()>& condition)
    {
        return Quorvin::Test::pumpMessagesUntil(condition, std::chrono::seconds(20));
    }

    // Runs the change under the project-data write lock.
    static void writeProject(const std::function<void(const VX::ProjectHandling::VxProjectDataAccess&)>& change)
    {
        using namespace VX::ProjectHandling;
        VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
        // A failed assertion here returns from this helper only: the change is skipped and the
        // test is marked as failed, but the calling test goes on with its next line.
        ASSERT_TRUE(lock.tryLock(AccessType::Write));
        change(lock.getAccess());
    }

    // Replaces the current side's summary and the playback speed under one lock. No notification
    // goes out with the speed, so the section keeps its old values until the test posts a message,
    // calls an update or enters a state. Tests rely on that to choose the moment of the change.
    static void setSummary(const std::vector<VxGrooveSummaryPoint>& points, VxPlaybackSpeed speed)
    {
        writeProject([&](const auto& access) {
            access.getCurrentSide().getGrooveSummary() = points;
            access.getProjectSettings().m_layout.m_record.m_playback_speed.set(
                speed, Ostrel::Typewrapper::NotificationOptions::None, Ostrel::Typewrapper::ChangeOrigin::Setter);
        });
    }

    // Renders into a fresh image at the size and waits for the finishing message.
    juce::Image renderInto(int size)
    {
        juce::Image target;
        // Read before the target is set, so that a finish message arriving early still counts. The
        // wait also keeps the local image alive while the renderer draws into it through the
        // pointer.
        const int before = m_finished->count;
        m_host->render.setRenderTarget(&target, size, size);
        EXPECT_TRUE(pumpUntil([&] { return m_finished->count > before; }));
        return target;
    }

    // A frame the context renders of its own accord, as when the window shows again after a message box: waits
    // until the render thread has run it to its end and what it posted has arrived. Work handed to the render
    // thread runs at the start of a frame, or once more before its drawing: the third piece in a row comes after
    // the frame the first one started, and a call queued on the message thread after that comes after its posts.
    void renderAFrameOfItsOwn()
    {
        for (int piece = 0; piece < 3; ++piece)
        {
            // The flag is shared with the queued work, so it stays valid even if the wait gives up
            // and this loop moves on. The false passed to executeOnGLThread means not to block:
            // the message thread must keep pumping, because the render thread may need it to
            // finish its frame.
            auto ran = std::make_shared<std::atomic<bool>>(false);
            m_host->render.getContext().executeOnGLThread([ran](juce::OpenGLContext&) { *ran = true; }, false);
            EXPECT_TRUE(pumpUntil([&] { return ran->load(); }));
        }
        EXPECT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());
    }

    std::optional<std::string> m_previous_audio_device;
    double m_previous_rate = -1.0;
    Quorvin::Test::QuietX11Errors m_quiet_x11_errors;
    // Constructed with the fixture, hence before SetUp creates any component, and declared ahead
    // of the counter and the host so that it outlives them.
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    VX::ProjectHandling::VxIProjectState* m_state = nullptr;
    VX::UI::VxColourMap::SettingsReader m_previous_reader;
    std::optional<RenderFinishedCounter> m_finished;
    std::unique_ptr<RecordHost> m_host;
};
} // namespace

TEST_F(RecordSectionTest, DrawsACircleOfEqualRadiiAtTrueScaleWithAClearCentre)
{
    // One point stands for one millisecond, and a turn at 33 1/3 rpm lasts 1.8 s, so 1800 points
    // close exactly one circle. Point 450 is a quarter turn on, which puts it at x = 0 and y =
    // 150.
    std::vector<VxGrooveSummaryPoint> points(1800);
    for (auto& point : points)
        point.m_mean_radius = 150.0f;
    setSummary(points, VxPlaybackSpeed::ThirtyThree);
    m_host->render.loadData(VxAnalysisParameter::Width);

    const auto& vertices = m_host->render.getVertices();
    ASSERT_EQ(vertices.size(), 1800);
    EXPECT_FLOAT_EQ(vertices[0].position[0], 150.0f);
    EXPECT_NEAR(vertices[450].position[1], 150.0f, 1e-3) << "1800 points per revolution at 33 rpm";

    // The picture spans 330 mm, so at 330 pixels one pixel is one millimetre and the expected
    // places can be read directly as radii from the centre at 165.
    const auto image = renderInto(330);
    ASSERT_TRUE(image.isValid());
    ASSERT_EQ(image.getWidth(), 330);
    ASSERT_EQ(image.getHeight(), 330);
    EXPECT_EQ(image.getFormat(), juce::Image::ARGB);
    // 150 of 165 mm from the centre: at pixel 165 +/- 150 on both axes.
    for (auto [x, y] : {std::pair{315, 165}, std::pair{15, 165}, std::pair{165, 15}, std::pair{165, 315}})
    {
        // Looks through the 5 x 5 pixels around the place, because rasterising a thin line may put
        // it a pixel or so beside the computed point.
        const auto near = [&] {
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy)
                    if (image.getPixelAt(x + dx, y + dy).getAlpha() > 0)
                        return true;
            return false;
        }();
        EXPECT_TRUE(near) << x << ", " << y;
    }
    // Radii of 0, 85 and 160 mm and a corner: inside and outside the 150 mm circle the picture has
    // to stay transparent, so neither a filled disc nor a painted background would pass.
    for (auto [x, y] : {std::pair{165, 165}, std::pair{250, 165}, std::pair{325, 165}, std::pair{5, 5}})
        EXPECT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << ", " << y;
}

TEST_F(RecordSectionTest, ColoursEachVertexByTheSelectedParameterAndTurnsByTheSpeed)
{
    // The ramp runs from 0 to 1.99 and is scaled differently for the measured values, so that each
    // parameter moves through its own colour map. The third value is the mean radius, held at 100
    // mm so that positions depend on the angle alone.
    std::vector<VxGrooveSummaryPoint> points(200);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const float ramp = static_cast<float>(i) / 100.0f;
        points[i] = {0, 0, 100.0f, 0, ramp * 0.1f, 0, ramp * 0.05f, 0, ramp * 20.0f, 0, ramp * 0.1f};
    }
    // An infinite land has no place of its own on the scale. It has to take the map's last entry,
    // which is checked after the loop for vertex 199.
    points.back().m_min_land = std::numeric_limits<float>::infinity();
    setSummary(points, VxPlaybackSpeed::FourtyFive);

    auto& map = m_host->render.getColourMap();
    struct Case
    {
        VxAnalysisParameter parameter;
        std::function<VX::UI::VxColourMap::RGB(const VxGrooveSummaryPoint&)> expected;
    };
    const std::vector<Case> cases{
        {VxAnalysisParameter::Width, [&](const auto& p) { return map.getWidthColour(p.m_min_width); }},
        {VxAnalysisParameter::Depth, [&](const auto& p) { return map.getDepthColour(p.m_max_depth); }},
        {VxAnalysisParameter::Land, [&](const auto& p) { return map.getLandColour(p.m_min_land); }},
        {VxAnalysisParameter::Velocity, [&](const auto& p) { return map.getVelocityColour(p.m_max_velocity); }},
    };
    for (const auto& testCase : cases)
    {
        m_host->render.loadData(testCase.parameter);
        const auto& vertices = m_host->render.getVertices();
        ASSERT_EQ(vertices.size(), 200);
        // Counts how often red changes from one vertex to the next. Without it, a map that gives
        // one colour for everything would satisfy the comparisons above, since both sides come
        // from the same map.
        int distinct = 0;
        for (int i = 0; i < vertices.size(); ++i)
        {
            const auto expected = testCase.expected(points[static_cast<std::size_t>(i)]);
            EXPECT_EQ(vertices[i].colour[0], expected.red) << i;
            EXPECT_EQ(vertices[i].colour[1], expected.green) << i;
            EXPECT_EQ(vertices[i].colour[2], expected.blue) << i;
            if (i > 0 && vertices[i].colour[0] != vertices[i - 1].colour[0])
                ++distinct;
        }
        EXPECT_GT(distinct, 3) << "the ramp runs through the map";
    }
    const auto& landMap = map.getLandMap();
    m_host->render.loadData(VxAnalysisParameter::Land);
    EXPECT_EQ(m_host->render.getVertices()[199].colour[1], landMap.back().green) << "an infinite land is the last entry";

    // 45 rpm: 1333.33 points per revolution.
    const double step = recordTestTwoPi / 1.3333333333333333 * 0.001;
    // Each millisecond turns by about 0.004712 rad, so point 100 lies at 0.4712 rad, which is 27
    // degrees: x is about 89.1 and y about 45.4 mm.
    EXPECT_NEAR(m_host->render.getVertices()[100].position[0], std::cos(100 * step) * 100.0, 1e-4);
    EXPECT_NEAR(m_host->render.getVertices()[100].position[1], std::sin(100 * step) * 100.0, 1e-4);

    // Created only now, after the valid loads, so that the first recorded expression belongs to
    // the undefined parameter. That load still fills the vertices, but in black.
    RecordAssertionRecorder recorder;
    m_host->render.loadData(static_cast<VxAnalysisParameter>(7));
    EXPECT_EQ(m_host->render.getVertices()[5].colour[0], 0.0f);
    EXPECT_EQ(m_host->render.getVertices()[5].colour[1], 0.0f);
    EXPECT_EQ(m_host->render.getVertices()[5].colour[2], 0.0f);
    ASSERT_FALSE(recorder.expressions.empty());
    EXPECT_EQ(recorder.expressions.front(), "!\"Undefined Analysis Parameter\"");
}

TEST_F(RecordSectionTest, EmptyOrZeroSizedTargetsStillFinish)
{
    // With no points there is nothing to draw, yet the renderer must still deliver a cleared image
    // and its finish message, or a caller waiting in renderInto would time out.
    setSummary({}, VxPlaybackSpeed::ThirtyThree);
    m_host->render.loadData(VxAnalysisParameter::Width);
    EXPECT_TRUE(m_host->render.getVertices().isEmpty());

    const auto image = renderInto(200);
    ASSERT_EQ(image.getWidth(), 200);
    ASSERT_EQ(image.getHeight(), 200);
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 200; x += 7)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << ", " << y;

    EXPECT_FALSE(renderInto(0).isValid()) << "a 0-pixel target holds no picture";
}

TEST_F(RecordSectionTest, ReducesTheGrooveToPixelsAndKeepsAnIssueMillisecondsColour)
{
    // One minute at 33 rpm, 33 revolutions crowded into about one pixel: thousands of milliseconds per pixel
    // of radius. A single millisecond in the last revolution is too narrow.
    const int count = 60000;
    // Point 59100 has a radius of 150 - 0.985 = 149.015 mm. After 32 full turns of 1800 points,
    // 1500 remain, which is 300 degrees, so it lies at about x = 74.5 and y = -129.1.
    const int issue = count - 900;
    std::vector<VxGrooveSummaryPoint> points(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        auto& point = points[static_cast<std::size_t>(i)];
        point.m_mean_radius = 150.0f - static_cast<float>(i) / count;
        point.m_min_width = 10.0f;
    }
    points[static_cast<std::size_t>(issue)].m_min_width = 0.0f;
    setSummary(points, VxPlaybackSpeed::ThirtyThree);
    m_host->render.loadData(VxAnalysisParameter::Width);
    const auto& map = m_host->render.getColourMap();
    const auto issueColour = map.getWidthColour(0.0f);
    const auto normalColour = map.getWidthColour(10.0f);
    // The two reds must differ: the search for the issue's colour would otherwise match any
    // vertex, and issueShare below would divide by zero.
    ASSERT_NE(issueColour.red, normalColour.red);

    const auto image = renderInto(330);
    // Filled by the rendering, so it is read only after renderInto has returned. The 33.3 turns of
    // about 940 pixels each give some 31300 vertices, which leaves room below the limit of 36000.
    const auto& drawn = m_host->render.getDrawnVertices();
    ASSERT_FALSE(drawn.empty());
    // At 1 mm per pixel a revolution of 150 mm crosses about 940 pixels for its 1800 milliseconds.
    EXPECT_LT(drawn.size(), static_cast<std::size_t>(count) * 6 / 10);
    // An exact comparison of colours is enough because the reduction picks existing vertices and
    // does not mix their colours. The position is then compared with the same vertex of the full
    // list to show that colour and place stayed together.
    const auto issueVertex = std::find_if(drawn.begin(), drawn.end(), [&](const RenderComponent::Vertex& v) {
        return v.colour[0] == issueColour.red && v.colour[1] == issueColour.green && v.colour[2] == issueColour.blue;
    });
    ASSERT_NE(issueVertex, drawn.end()) << "the issue millisecond's colour survives the reduction";
    const auto& expected = m_host->render.getVertices()[issue];
    EXPECT_EQ(issueVertex->position[0], expected.position[0]);
    EXPECT_EQ(issueVertex->position[1], expected.position[1]);

    // The picture shows it where the millisecond lies: upright, 1 mm per pixel, centre at 165.
    const int px = juce::roundToInt(165.0f + expected.position[0]);
    // Subtracted because image rows count downwards while the groove's y points up. For this point
    // the result is row 294.
    const int py = juce::roundToInt(165.0f - expected.position[1]);
    // Tells how much of the issue's red is in a pixel: 0 for the normal colour, 1 for the issue
    // colour. Neighbouring lines share the pixel and blend, so the best pixel nearby only has to
    // exceed 0.4.
    const auto issueShare = [&](juce::Colour pixel) {
        return (pixel.getFloatRed() - normalColour.red) / (issueColour.red - normalColour.red);
    };
    float best = 0.0f;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            if (const auto pixel = image.getPixelAt(px + dx, py + dy); pixel.getAlpha() > 0)
                best = std::max(best, issueShare(pixel));
    EXPECT_GT(best, 0.4f) << px << ", " << py;
}

TEST_F(RecordSectionTest, TheDrawnGrooveFollowsNewDataAndNewPictureSizes)
{
    // Narrower than the warning threshold: the width's high colour, far from the low colour of no velocity.
    const float width = 0.01f;
    std::vector<VxGrooveSummaryPoint> points(1800);
    for (auto& point : points)
    {
        point.m_mean_radius = 150.0f;
        point.m_min_width = width;
        point.m_max_velocity = 0.0f;
    }
    setSummary(points, VxPlaybackSpeed::ThirtyThree);
    auto& map = m_host->render.getColourMap();
    // The check for an empty list is needed because all_of is true for an empty range, so a frame
    // that drew nothing would count as having the right colour.
    const auto redsAre = [this](float red) {
        const auto& drawn = m_host->render.getDrawnVertices();
        return !drawn.empty()
               && std::all_of(drawn.begin(), drawn.end(), [red](const auto& v) { return v.colour[0] == red; });
    };

    m_host->render.loadData(VxAnalysisParameter::Width);
    renderInto(330);
    // The reference for the two renderings that follow: the same size must give the same number,
    // while 990 pixels make each pixel a third of a millimetre and so must keep more vertices of
    // the same circle.
    const auto small = m_host->render.getDrawnVertices().size();
    EXPECT_TRUE(redsAre(map.getWidthColour(width).red));
    renderInto(330);
    EXPECT_EQ(m_host->render.getDrawnVertices().size(), small) << "an unchanged frame draws the same";
    renderInto(990);
    EXPECT_GT(m_host->render.getDrawnVertices().size(), small) << "a larger picture has more pixels along the groove";

    // If both colours had the same red, the last check would pass even with the old vertices still
    // drawn.
    ASSERT_NE(map.getWidthColour(width).red, map.getVelocityColour(0.0f).red);
    m_host->render.loadData(VxAnalysisParameter::Velocity);
    renderInto(990);
    EXPECT_TRUE(redsAre(map.getVelocityColour(0.0f).red)) << "new data is drawn at the next frame";
}

TEST(RecordRenderReduction, KeepsTheMostSevereVertexOfEachPixelRun)
{
    using Vertex = RenderComponent::Vertex;
    // Red serves as the vertex's number, so the expected result can be written as a list of the
    // vertices kept. With y fixed at 0, only x decides the pixel.
    const auto at = [](float x, float red) { return Vertex{{x, 0.0f}, {red, 0.0f, 0.0f}}; };
    struct Case
    {
        const char* name;
        std::vector<Vertex> vertices;
        std::vector<float> severities;
        std::vector<float> keptReds;
    };
    // At 330 pixels for 330 mm a pixel is one millimetre wide.
    const std::vector<Case> cases{
        {"empty", {}, {}, {}},
        {"one vertex", {at(0.1f, 1)}, {0}, {1}},
        {"equal severities keep the first", {at(0.1f, 1), at(0.5f, 2), at(0.9f, 3)}, {0, 0, 0}, {1}},
        {"the most severe wins its pixel", {at(0.1f, 1), at(0.5f, 2), at(0.9f, 3)}, {0, 5, 1}, {2}},
        {"each pixel keeps one", {at(0.1f, 1), at(0.9f, 2), at(1.1f, 3), at(2.5f, 4), at(2.6f, 5)}, {0, 1, 0, 0, 0},
         {2, 3, 4}},
        {"a return to a pixel is a new run", {at(0.1f, 1), at(1.5f, 2), at(0.2f, 3)}, {0, 0, 0}, {1, 2, 3}},
    };
    // In "each pixel keeps one", 0.1 and 0.9 share a pixel and the second wins with severity 1,
    // 1.1 stands alone, and 2.5 and 2.6 tie so the earlier stays: 2, 3, 4. Only neighbours in the
    // sequence are merged, so coming back to a pixel starts another run.
    for (const auto& testCase : cases)
    {
        juce::Array<Vertex> vertices;
        for (const auto& vertex : testCase.vertices)
            vertices.add(vertex);
        // Starts with a leftover vertex to show that the reduction replaces the contents of its
        // output. In the empty case this entry has to vanish as well.
        std::vector<Vertex> reduced{at(9, 9)};
        RenderComponent::reduceToPixels(vertices, testCase.severities, 330, 330, reduced);
        std::vector<float> reds;
        for (const auto& vertex : reduced)
            reds.push_back(vertex.colour[0]);
        EXPECT_EQ(reds, testCase.keptReds) << testCase.name;
    }
}

TEST_F(RecordSectionTest, LaysOutTheLabelAndWarningAndChoosesTheRecordPicture)
{
    auto& section = m_host->section;
    section.setBounds(0, 0, 470, 401);
    // The label is centred on the 400-pixel record square: 144 plus half of 112 gives 200. The
    // warning instead hangs on the section's lower right corner, 80 pixels wide with a margin of
    // 10.
    EXPECT_EQ(section.getSideInfoLabel().getBounds(), juce::Rectangle<int>(144, 144, 112, 112));
    EXPECT_EQ(section.getGrooveWarning().getBounds(), juce::Rectangle<int>(470 - 90, 401 - 90, 80, 80));

    using Id = VX::UI::Style::VxDrawableId;
    // Pairs on both sides of each limit: 173 and 248 mm already belong to the larger disc, and a
    // value just below them to the smaller.
    const std::vector<std::pair<float, Id>> table{{172.9f, Id::SevenInchDisc},
                                                  {173.0f, Id::TenInchDisc},
                                                  {247.9f, Id::TenInchDisc},
                                                  {248.0f, Id::TwelveInchDisc}};
    for (const auto& [diameter, id] : table)
        EXPECT_EQ(VxRecordSection::getRecordDrawableId(diameter), id) << diameter;

    // The record square is 400 pixels: its picture covers (399, 200) but not beyond the tone arm's strip.
    const auto snapshot = section.createComponentSnapshot(section.getLocalBounds(), true, 1.0f);
    const auto background = juce::Colour(0xFF1B1B1B);
    EXPECT_NE(snapshot.getPixelAt(200, 200), background) << "the record is drawn";
    EXPECT_EQ(snapshot.getPixelAt(2, 2), background) << "outside the round record";

    // The warning, 10 pixels in from the corner: icon 40 x 40 at the top centre, the text below less 5 pixels.
    auto& warning = section.getGrooveWarning();
    EXPECT_EQ(warning.getLabel().getBounds(), juce::Rectangle<int>(0, 45, 80, 35));
    EXPECT_EQ(warning.getLabel().getText(), "Groove needs \nProcessing");
    // Icon and gap use 45 pixels, so nothing is left for the text. Its height has to end at 0 and
    // not below.
    warning.setSize(80, 45);
    EXPECT_EQ(warning.getLabel().getHeight(), 0);
}

TEST_F(RecordSectionTest, FollowsThePlayheadAndTheLayoutSettings)
{
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
    std::vector<VxGrooveSummaryPoint> points(10);
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i].m_mean_radius = 140.0f - static_cast<float>(i);
    setSummary(points, VxPlaybackSpeed::ThirtyThree);
    // Sample 44100 is one second in, which asks for point 1000 of a summary that has only 10. The
    // last one has a radius of 140 - 9 = 131 mm, and the expected arm angle of about 0.377 rad
    // comes from it.
    writeProject([](const auto& access) { access.getCurrentSide().getGrooveBuffer().setAudioStartSample(44100); });
    m_state->removeFlag(Flag::HasGrooveData);

    auto& section = m_host->section;
    section.updateGrooveLayout();
    EXPECT_FLOAT_EQ(section.getAngleStep(), static_cast<float>(recordTestTwoPi / 79380));

    section.update();
    EXPECT_FLOAT_EQ(section.getToneArmAngle(), 1.0210176f - 2.0f * std::asin(131.0f / 414.0f))
        << "a playhead past the last point uses the last point";
    // One second of a 1.8 s turn is 200 degrees. The fixed offset of 45 degrees brings it to 245,
    // about 4.276 rad, still below a full turn.
    EXPECT_FLOAT_EQ(section.getRecordAngle(),
                    std::fmod(44100.0f * section.getAngleStep() + 0.7853982f, 6.2831855f));

    setSummary(points, VxPlaybackSpeed::FourtyFive);
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageLayoutSettingsChanged>(VX::Data::SettingsChangeOrigin::Unknown));
    // Waits for any change and not for the right value, so that a wrong step is reported by the
    // comparison that follows instead of as a timeout. At 45 rpm a turn lasts 4/3 s, which is
    // 58800 samples.
    ASSERT_TRUE(pumpUntil([&] { return section.getAngleStep() != static_cast<float>(recordTestTwoPi / 79380); }));
    EXPECT_FLOAT_EQ(section.getAngleStep(), static_cast<float>(recordTestTwoPi / 58800));

    // With groove data the layout message is left to the groove warning.
    m_state->addFlag(Flag::HasGrooveData);
    setSummary(points, VxPlaybackSpeed::ThirtyThree);
    {
        std::unique_ptr<VxMessageLayoutSettingsChanged> message(
            VxMessageHandler::createMessage<VxMessageLayoutSettingsChanged>(VX::Data::SettingsChangeOrigin::Unknown));
        // Sent synchronously, so the section has dealt with it when the call returns. The speed is
        // back at 33 rpm by then, and a step of 79380 samples per turn would show that the message
        // had been followed.
        VxMessageHandler::postMessageSync(*message);
    }
    EXPECT_FLOAT_EQ(section.getAngleStep(), static_cast<float>(recordTestTwoPi / 58800));
    m_state->removeFlag(Flag::HasGrooveData);

    // Without a project sample rate nothing is divided: the angles stay.
    VX::Lifecycle::clearProjectSampleRate();
    const float arm = section.getToneArmAngle();
    const float step = section.getAngleStep();
    section.updateGrooveLayout();
    section.update();
    EXPECT_EQ(section.getAngleStep(), step);
    EXPECT_EQ(section.getToneArmAngle(), arm);
}

TEST_F(RecordSectionTest, ProcessingStatesChangeNothingAndTheWarningFollowsTheFlags)
{
    auto& section = m_host->section;
    const int previousFlags = m_state->getFlags();
    m_state->addFlag(Flag::GrooveNeedsUpdate);
    VxMessageHandler::postEmptyMessageAsync<VxMessageId::ProjectStateFlagsChanged, 0>();
    ASSERT_TRUE(pumpUntil([&] { return section.getGrooveWarning().isVisible(); }));

    // Noted while the warning is visible, so that the loop can show that entering a processing
    // state touches neither the warning nor the groove's readiness.
    const bool ready = section.isGrooveReady();
    for (auto state : {StateId::ProjectProcessing, StateId::GrooveProcessing, StateId::TracksProcessing})
    {
        section.StateEntry(state, nullptr);
        EXPECT_TRUE(section.getGrooveWarning().isVisible());
        EXPECT_EQ(section.isGrooveReady(), ready);
    }
    {
        RecordAssertionRecorder recorder;
        section.StateEntry(static_cast<StateId>(9), nullptr);
        ASSERT_EQ(recorder.expressions.size(), 1u);
        EXPECT_EQ(recorder.expressions.front(), "!\"Unknown StateEvent id in switch case\"");
    }

    m_state->removeFlag(Flag::GrooveNeedsUpdate);
    VxMessageHandler::postEmptyMessageAsync<VxMessageId::ProjectStateFlagsChanged, 0>();
    ASSERT_TRUE(pumpUntil([&] { return !section.getGrooveWarning().isVisible(); }));

    // A new analysis parameter renders the groove again and makes it ready.
    std::vector<VxGrooveSummaryPoint> points(10);
    for (auto& point : points)
        point.m_mean_radius = 120.0f;
    setSummary(points, VxPlaybackSpeed::ThirtyThree);
    // Picks a parameter that differs from the current one, whatever that is, so that the call is a
    // real change and leads to a new rendering.
    m_state->setAnalysisParameter(m_state->getAnalysisParameter() == VxAnalysisParameter::Width
                                      ? VxAnalysisParameter::Depth
                                      : VxAnalysisParameter::Width);
    ASSERT_TRUE(pumpUntil([&] { return section.isGrooveReady(); }));
    EXPECT_EQ(section.getGrooveImage().getWidth(), section.getHeight());
    // Flags can only be added or removed here, so the former set is restored by clearing every bit
    // first and adding the saved ones after that.
    m_state->removeFlag(~0);
    m_state->addFlag(previousFlags);
}

TEST_F(RecordSectionTest, ColoursAreBuiltAtTheFirstLoadWhenTheSettingsCameLater)
{
    std::vector<VxGrooveSummaryPoint> points(3);
    for (auto& point : points)
        point = {0, 0, 100.0f, 0, 0.0f, 0, 0.0f, 0, 0.0f, 0, 0.0f};
    setSummary(points, VxPlaybackSpeed::ThirtyThree);

    // Takes the fixture's reader out and keeps it. The component made next therefore finds no
    // settings when it is constructed.
    auto reader = VX::UI::VxColourMap::installSettingsReader({});
    std::optional<RenderComponent> early;
    {
        // Catches the assertions raised by construction without settings. The component sits in an
        // optional outside this scope, so it outlives the recorder and the later load runs with
        // normal assertion handling.
        RecordAssertionRecorder recorder;
        early.emplace();
    }
    // Has to come before loadData, which is the point where the missing colour map is built.
    VX::UI::VxColourMap::installSettingsReader(std::move(reader));
    early->loadData(VxAnalysisParameter::Width);
    const auto expected = early->getColourMap().getWidthColour(0.0f);
    ASSERT_FALSE(early->getColourMap().getWidthMap().empty());
    EXPECT_EQ(early->getVertices()[1].colour[0], expected.red);
    EXPECT_EQ(early->getVertices()[1].colour[2], expected.blue);
    // Vertex and map would also agree if both were black for want of a map, so the colour itself
    // is checked too.
    EXPECT_GT(expected.red + expected.green + expected.blue, 0.0f) << "not the black of a missing map";
}

// Settings that changed while the section could not read them (a load holds the project data while its
// settings messages arrive) are caught up on the return to DiscLayout: the record size and the colours.
TEST_F(RecordSectionTest, EnteringDiscLayoutCatchesUpWithTheProjectsSettings)
{
    using VX::Util::Units::centimeters_per_second_t;
    using VX::Util::Units::millimeter_t;
    const auto quietly = Ostrel::Typewrapper::NotificationOptions::None;
    const auto origin = Ostrel::Typewrapper::ChangeOrigin::Setter;
    const double velocityLimit = 23.0;
    writeProject([&](const auto& access) {
        auto& settings = access.getProjectSettings();
        settings.m_analysis.m_stylus_velocity_warning_threshold.set(centimeters_per_second_t(velocityLimit), quietly,
                                                                    origin);
        settings.m_layout.m_record.m_lead_in_start_diameter.set(millimeter_t(240.0), quietly, origin);
    });
    // Shows that the quiet change has not reached the section yet. Without this check and the one
    // on the colour below, the final comparisons could hold before DiscLayout is entered.
    ASSERT_NE(m_host->section.getLeadInDiameter(), 240.0f);
    const juce::Colour middle(0xFF5DDF7D);
    const auto colourAtHalfTheLimit = [&] {
        const auto rgb = m_host->render.getColourMap().getVelocityColour(static_cast<float>(velocityLimit / 2.0));
        return juce::Colour::fromFloatRGBA(rgb.red, rgb.green, rgb.blue, 1.0f);
    };
    // The map is scaled to the velocity limit, so the colour at 11.5, half of the new limit of 23,
    // becomes the middle one only once the map has been rebuilt.
    ASSERT_NE(colourAtHalfTheLimit(), middle) << "the map still has the old limit";

    m_state->removeFlag(Flag::HasAnalysisData);
    // The results are read right after the call without pumping messages, so the catching up has
    // to happen within StateEntry itself.
    m_host->section.StateEntry(StateId::DiscLayout, nullptr);
    EXPECT_EQ(m_host->section.getLeadInDiameter(), 240.0f);
    EXPECT_EQ(colourAtHalfTheLimit(), middle);
}

// An update that finds the data busy (a groove pass holds it from start to end) does not poll the lock: the
// record turns to the playhead at the return to DiscLayout that ends the pass.
TEST_F(RecordSectionTest, AnUpdateThatFindsTheDataBusyCatchesUpAtTheReturnToDiscLayout)
{
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(48000.0));
    std::vector<VxGrooveSummaryPoint> points(10);
    for (auto& point : points)
        point.m_mean_radius = 120.0f;
    setSummary(points, VxPlaybackSpeed::ThirtyThree);
    const int previousFlags = m_state->getFlags();
    m_state->removeFlag(Flag::HasAnalysisData);
    auto& section = m_host->section;
    const float before = section.getToneArmAngle();
    const float expected = 1.0210176f - 2.0f * std::asin(120.0f / 414.0f);
    // The expected angle for a radius of 120 mm is about 0.433 rad. It must differ from the
    // present one, or an arm that never moved would pass.
    ASSERT_NE(before, expected);

    // Both updates run while another thread holds the write lock, so they have to give up without
    // waiting and without an assertion. Queued calls are run inside as well, to catch a retry that
    // meets the busy lock.
    Quorvin::Test::whileAnotherThreadWritesTheProject([&] {
        RecordAssertionRecorder recorder;
        section.update();
        section.updateGrooveLayout();
        EXPECT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());
        EXPECT_TRUE(recorder.expressions.empty()) << "a busy lock is no fault";
    });
    // The lock is free again here, so a retry left in the queue would now succeed and move the
    // arm. Running the queue before the comparison shows that there is none.
    EXPECT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());
    EXPECT_EQ(section.getToneArmAngle(), before) << "nothing polls the lock until the pass has ended";

    section.StateEntry(StateId::DiscLayout, nullptr);
    EXPECT_EQ(section.getToneArmAngle(), expected);
    m_state->removeFlag(~0);
    m_state->addFlag(previousFlags);
}

// The record shows only the current side's current groove: after a failed open (a new, empty project), a failed
// groove run (cleared, with a 7" record chosen before it) or a switch to a side without groove data (also when
// the data is busy at the switch), it shows the empty disc, also after a frame the context renders of its own.
TEST_F(RecordSectionTest, AGrooveThatIsGoneLeavesTheEmptyDisc)
{
    using VX::Util::Units::millimeter_t;
    const auto quietly = Ostrel::Typewrapper::NotificationOptions::None;
    const auto origin = Ostrel::Typewrapper::ChangeOrigin::Setter;
    const float grooveWidth = 10.0f;
    auto& section = m_host->section;
    const int previousFlags = m_state->getFlags();
    const auto clearGrooves = [](const auto& access) {
        // Swapping with an empty temporary leaves the side's summary empty and lets the old
        // storage go with the temporary.
        for (auto& side : access.getProjectData().getSides())
            VX::Data::VxGrooveSummary().swap(side.getGrooveSummary());
    };
    // Each case is one way to lose a groove that was on show, with the record diameter the section
    // must have afterwards. The functions work on the shared section and state, so the loop has to
    // set up the full starting point each time.
    struct Case
    {
        const char* name;
        std::function<void()> leaveTheGroove;
        float leadInDiameter;
    };
    const std::vector<Case> cases{
        {"a failed open",
         [&] {
             section.StateEntry(StateId::ProjectProcessing, nullptr);
             writeProject(clearGrooves);
             m_state->removeFlag(~0);
             section.StateEntry(StateId::DiscLayout, nullptr);
         },
         301.0f},
        {"a failed run",
         [&] {
             writeProject([&](const auto& access) {
                 access.getProjectSettings().m_layout.m_record.m_lead_in_start_diameter.set(millimeter_t(170.0),
                                                                                           quietly, origin);
             });
             // While groove data is flagged, the section leaves layout messages alone. The new
             // diameter of 170 is therefore taken over only at the DiscLayout entry that ends the
             // failed run.
             m_state->addFlag(Flag::HasGrooveData);
             VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageLayoutSettingsChanged>(
                 VX::Data::SettingsChangeOrigin::Unknown));
             EXPECT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());
             section.StateEntry(StateId::GrooveProcessing, nullptr);
             writeProject(clearGrooves);
             m_state->removeFlag(Flag::HasGrooveData | Flag::HasAnalysisData);
             section.StateEntry(StateId::DiscLayout, nullptr);
         },
         170.0f},
        {"a switch to a side without groove data",
         [&] {
             // The analysis flag stays set in this case and the next, while side 1 never receives
             // a summary. The section must therefore judge by the current side's own data and not
             // by the flag alone.
             writeProject([](const auto& access) { access.setCurrentSideIndex(1); });
             section.StateEntry(StateId::DiscLayout, nullptr);
         },
         301.0f},
        {"a switch found busy",
         [&] {
             writeProject([](const auto& access) { access.setCurrentSideIndex(1); });
             Quorvin::Test::whileAnotherThreadWritesTheProject(
                 [&] { section.StateEntry(StateId::DiscLayout, nullptr); });
             EXPECT_FALSE(section.isGrooveReady()) << "nothing drawn from data that could not be read";
         },
         301.0f},
    };
    for (const auto& testCase : cases)
    {
        // Earlier cases leave another side selected or another diameter behind. The index has to
        // be 0 before setSummary runs, because that writes to the current side; otherwise side 1
        // would get a groove and the switch cases would prove nothing.
        writeProject([&](const auto& access) {
            while (access.getProjectData().getSideCount() < 2)
                access.getProjectData().addSide();
            access.setCurrentSideIndex(0);
            access.getProjectSettings().m_layout.m_record.m_lead_in_start_diameter.set(millimeter_t(301.0), quietly,
                                                                                      origin);
        });
        std::vector<VxGrooveSummaryPoint> points(1800);
        for (auto& point : points)
        {
            point.m_mean_radius = 140.0f;
            point.m_min_width = grooveWidth;
        }
        setSummary(points, VxPlaybackSpeed::ThirtyThree);
        m_state->addFlag(Flag::HasAnalysisData);
        section.StateEntry(StateId::DiscLayout, nullptr);
        // The groove has to be seen as ready first. Without that, the checks that it is no longer
        // ready would hold from the start.
        ASSERT_TRUE(pumpUntil([&] { return section.isGrooveReady(); })) << testCase.name << ": the groove is shown first";

        testCase.leaveTheGroove();
        // A frame still under way, or one the context draws by itself, could report its finish
        // late and bring the old groove back. Running such a frame to its end makes that visible
        // before the check.
        renderAFrameOfItsOwn();
        EXPECT_FALSE(section.isGrooveReady()) << testCase.name;
        EXPECT_EQ(section.getLeadInDiameter(), testCase.leadInDiameter) << testCase.name;

        // Entering the state a second time shows that the empty disc lasts. For the switch found
        // busy, this is also the first entry at which the data can be read.
        section.StateEntry(StateId::DiscLayout, nullptr);
        renderAFrameOfItsOwn();
        EXPECT_FALSE(section.isGrooveReady()) << testCase.name << ", at the next return to DiscLayout";
        // Removes every flag, so that the analysis or groove flag of one case cannot influence the
        // next. The flags from before the test return after the loop.
        m_state->removeFlag(~0);
    }
    writeProject([](const auto& access) { access.setCurrentSideIndex(0); });
    m_state->addFlag(previousFlags);
}
