#include "UserInterface/Sections/Scope/ScopeOverlayFixture.h"

#include "Components/AudioController/VxIAudioController.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxComponent_ProjectState.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "Support/AudioControllerStandIn.h"
#include "Support/BusyNoticeRecorder.h"
#include "UserInterface/Appearance/VxIStyle.h"
#include "UserInterface/Common/UserInterfaceTestSupport.h"
#include "UserInterface/QuietX11Errors.h"
#include "UserInterface/Sections/Scope/VxScopeGLComponent.h"
#include "UserInterface/Sections/Scope/VxScopeSection.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <limits>
#include <mutex>
#include <vector>

namespace Quorvin::Test
{
namespace
{
using VX::Data::VxAnalysisParameter;
using VX::UI::VxScopeGLComponent;
using VX::UI::VxScopeSection;

// One turn at 33 1/3 rpm lasts 1.8 s, and 1.8 × 44100 = 79380 samples. The number is even, so a
// sample has the same parity as its offset within the revolution, which the vertex tests rely on.
constexpr int scopeViewPerRevolution = 79380;

// The playback position the scope asks for.
class ScopeAudioStandIn : public AudioControllerStandIn
{
public:
    // The interface manager holds a pointer to this object from here until the destructor takes it
    // out. A copy would not be the registered object and would remove the registration when it
    // goes, hence no copying.
    ScopeAudioStandIn() { InterfaceManager::setInterface<VxIAudioController>(this); }
    ~ScopeAudioStandIn() override { InterfaceManager::removeInterface<VxIAudioController>(); }
    ScopeAudioStandIn(const ScopeAudioStandIn&) = delete;
    ScopeAudioStandIn& operator=(const ScopeAudioStandIn&) = delete;

    void setPlayheadPosition(int sample) override { m_position = sample; }
    int getPlayheadPosition() override { return m_position; }

    // Tests move the playhead by assigning this directly; the view picks it up at its next update.
    int m_position = 0;
};

// Takes the listeners the section registers; never switches state by itself.
class ScopeStateMachineStandIn : public VX::StateMachine::VxIStateMachine
{
public:
    ScopeStateMachineStandIn() { InterfaceManager::setInterface<VX::StateMachine::VxIStateMachine>(this); }
    ~ScopeStateMachineStandIn() override { InterfaceManager::removeInterface<VX::StateMachine::VxIStateMachine>(); }
    ScopeStateMachineStandIn(const ScopeStateMachineStandIn&) = delete;
    ScopeStateMachineStandIn& operator=(const ScopeStateMachineStandIn&) = delete;

    void setRunLevel(RunLevel) override {}
    // The state is fixed, and stable according to isStableState, so a section under test finds a
    // settled disc layout.
    StateId getCurrentState() override { return StateId::DiscLayout; }
    void setInitialState() override {}
    // Listeners are dropped, not stored, so no state change reaches the section from here. A test
    // that needs one calls the section's StateEntry itself.
    void addListener(VX::StateMachine::VxIStateMachineListener*) override {}
    void removeListener(VX::StateMachine::VxIStateMachineListener*) override {}
    void addSecondaryListener(VX::StateMachine::VxIStateMachineListenerTesting*) override {}
    void removeSecondaryListener(VX::StateMachine::VxIStateMachineListenerTesting*) override {}
    void setAcceptInfo(const StateMachineClient::AcceptInfo&) override {}
    StateMachineClient::AcceptInfo getAcceptInfo() override { return {}; }
    void stateNotRegistered(StateId) override {}
    bool compareEventCounter(bool) override { return false; }
    int getEventCounter() override { return 0; }
    std::string getStateName(StateId) override { return {}; }
    std::string getEventName(EventId) override { return {}; }
    bool isStableState(StateId) override { return true; }
    bool isTransitionalState(StateId) override { return false; }
};

// Counts the tick messages the section posts, per command.
class ScopeTickRecorder
{
public:
    // Registered for the recorder's whole life, so it has to be created before the command whose
    // tick is expected. The destructor unregisters it, as the handler would otherwise call into a
    // dead object.
    ScopeTickRecorder() { VxMessageHandler::registerMessageCallback(this, &ScopeTickRecorder::record); }
    ~ScopeTickRecorder() { VxMessageHandler::unregisterReceiver(this); }
    ScopeTickRecorder(const ScopeTickRecorder&) = delete;
    ScopeTickRecorder& operator=(const ScopeTickRecorder&) = delete;

    void record(const VxMessageChangeCommandTicked& message)
    {
        // Stored as a pair of command number and tick state, in order of arrival.
        m_ticks.emplace_back(static_cast<int>(message.getPayload().getParameter<0>()),
                             message.getPayload().getParameter<1>());
    }
    // Searches everything received so far, not just the latest message. A test that repeats a
    // command clears m_ticks first, or an old tick would satisfy it.
    bool has(int command, bool ticked) const
    {
        return std::find(m_ticks.begin(), m_ticks.end(), std::make_pair(command, ticked)) != m_ticks.end();
    }

    std::vector<std::pair<int, bool>> m_ticks;
};

class ScopeViewFixture : public ScopeOverlayFixture
{
protected:
    // The installer returns the reader it replaces. It is kept so that the destructor can put it
    // back and later tests do not run with this one.
    ScopeViewFixture()
        : m_previous_reader(VX::UI::VxColourMap::installSettingsReader(
              [](const VX::ProjectHandling::VxProjectDataAccess& access) { return &access.getProjectSettings(); }))
    {
        m_project_state.create();
        // The first value, a minimum width of 0.08 mm, also sets the shading of the centre line: 1
        // − width ÷ 0.08, but at least 0.4. The default groove of 0.04 mm therefore gets 0.5.
        setThresholds(0.08, 0.04, 0.05, 10.0, 0.04);
    }
    ~ScopeViewFixture() override
    {
        m_project_state.destroy();
        VX::UI::VxColourMap::installSettingsReader(m_previous_reader);
    }

    // A groove of pitch 0.1 mm at a radius of about 120 mm, 33 1/3 rpm at 44.1 kHz.
    void setGrooveAt120(int revolutions, float depth = 0.02f) { setGroove(revolutions, depth, 120.1f, 0.1f); }

    // Hides the base class's setGroove, which takes a braced description. This one works in whole
    // revolutions and gives the samples constant values, with a stylus at rest.
    void setGroove(int revolutions, float depth, float startRadius, float pitch)
    {
        const int numSamples = revolutions * scopeViewPerRevolution;
        VX::Data::VxGrooveBuffer buffer(numSamples);
        using Channel = VX::Data::VxGrooveBuffer::Channel;
        // The channels are written in full before use, so no sample depends on what the buffer's
        // constructor leaves in them.
        std::fill_n(buffer.getWritePointer(Channel::LeftExcursion), numSamples, 0.0f);
        std::fill_n(buffer.getWritePointer(Channel::RightExcursion), numSamples, 0.0f);
        std::fill_n(buffer.getWritePointer(Channel::Pitch), numSamples, pitch);
        std::fill_n(buffer.getWritePointer(Channel::Depth), numSamples, depth);
        buffer.setStartRadius(startRadius);
        buffer.setSampleRate(44100.0);
        buffer.setSamplesPerRevolution(scopeViewPerRevolution);
        // With the audio starting at sample 0, a playback position is also the sample index in the
        // buffer.
        buffer.setAudioStartSample(0);
        // Comes after the pitch channel, start radius and samples per revolution, because the
        // radius of a sample follows from them.
        buffer.processRadius(0, numSamples);
        groove() = std::move(buffer);
    }

    VX::ProjectHandling::VxIProjectState& projectState()
    {
        return *InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectState>();
    }

    VX::UI::VxColourMap::SettingsReader m_previous_reader;
    VX::Lifecycle::VxComponent_ProjectState m_project_state;
    ScopeAudioStandIn m_audio;
    ScopeStateMachineStandIn m_state_machine;
};

// Where a point of the disc plane lands in normalised device coordinates.
juce::Point<float> scopeDeviceCoordinates(const VxScopeGLComponent& view, float x, float y)
{
    const auto apply = [](const juce::Matrix3D<float>& matrix, const std::array<float, 4>& p) {
        std::array<float, 4> result{};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                result[static_cast<std::size_t>(row)] += matrix.mat[column * 4 + row] * p[static_cast<std::size_t>(column)];
        return result;
    };
    const auto clip = apply(view.getProjectionMatrix(), apply(view.getViewMatrix(), {x, y, 0.0f, 1.0f}));
    // Dividing by w turns clip coordinates into device coordinates, where the visible range is −1
    // to 1 on both axes.
    return {clip[0] / clip[3], clip[1] / clip[3]};
}

// The factor is the shade: 1 on the edge of the groove, less on the centre line. The tolerance
// allows for float rounding and no more.
bool scopeSameColour(const VxScopeGLComponent::Vertex& vertex, VX::UI::VxColourMap::RGB colour, float factor)
{
    return std::abs(vertex.red - colour.red * factor) < 1e-5f && std::abs(vertex.green - colour.green * factor) < 1e-5f
           && std::abs(vertex.blue - colour.blue * factor) < 1e-5f;
}
} // namespace

TEST_F(ScopeViewFixture, GeometryFollowsTheGrooveUnderThePlayhead)
{
    setGrooveAt120(3);
    VxScopeGLComponent view;
    view.setSize(400, 300);
    // Offset 1000 in the second of three revolutions, so that the groove has a neighbouring turn
    // on both sides.
    const int q = scopeViewPerRevolution + 1000;
    m_audio.m_position = q;

    view.update(VxAnalysisParameter::Width);

    // 1.5 mm over 2π × 120 / 79380 mm per sample is 158 samples; the window adds 20.
    EXPECT_EQ(view.getWindowLength(), 178);
    EXPECT_EQ(view.getRevolutionCount(), 3);
    // Window length × revolutions × 2, because a revolution is drawn as two runs, one for the left
    // half of the groove and one for the right.
    ASSERT_EQ(view.getVertices().size(), 178u * 3u * 2u);
    const double v = 2.0 * juce::MathConstants<double>::pi / scopeViewPerRevolution;
    EXPECT_DOUBLE_EQ(view.getViewRadius(), static_cast<double>(groove().getRadius(q)));
    // The angle is kept within a turn: the full 2π of the first revolution is taken off, which
    // leaves 1000 × 2π ÷ 79380, about 0.079 rad.
    EXPECT_NEAR(view.getViewAngle(), q * v - 2.0 * juce::MathConstants<double>::pi, 1e-9);
    EXPECT_EQ(view.getRuler().getZoomFactor(), 200);

    // The playhead's sample is drawn at the centre; the right edge of the view lies a·aspect mm outwards.
    const float r0 = groove().getRadius(q);
    // The view is turned by the playhead's angle, so the radius through the playhead lies
    // horizontally on the screen with the outside of the disc to the right.
    const float angle = static_cast<float>(view.getViewAngle());
    const auto centre = scopeDeviceCoordinates(view, r0 * std::cos(angle), r0 * std::sin(angle));
    EXPECT_NEAR(centre.x, 0.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-3f);
    // At zoom 200 the 300 pixels of height are 1.5 mm, half of that is 0.75 mm, and the 4 : 3
    // aspect makes it 1 mm to the right edge.
    const float right = r0 + 0.75f * 4.0f / 3.0f;
    const auto edge = scopeDeviceCoordinates(view, right * std::cos(angle), right * std::sin(angle));
    EXPECT_NEAR(edge.x, 1.0f, 1e-2f);

    // Second revolution, left run: offsets rise from c − 89, alternating edge and centre line.
    const int c = 1000;
    const auto& vertices = view.getVertices();
    VX::UI::VxColourMap map;
    for (int index : {0, 1, 88, 89, 177})
    {
        // Runs are stored as left, right, left, right from the outermost revolution on, so two
        // runs of 178 come before the second revolution. Index 0 is offset 1000 − 89 = 911, which
        // is odd and on the centre line; index 1 is 912 and on the left edge.
        const auto& vertex = vertices[static_cast<std::size_t>(2 * 178 + index)];
        const int o = c - 89 + index;
        const int s = scopeViewPerRevolution + o;
        const bool centreLine = (o % 2) != 0;
        // The centre line is the mean of the two edges.
        const float radius = centreLine ? 0.5f * groove().getRadiusRightEdge(s) + 0.5f * groove().getRadiusLeftEdge(s)
                                        : groove().getRadiusLeftEdge(s);
        EXPECT_NEAR(vertex.x, std::cos(o * v) * radius, 1e-4) << index;
        EXPECT_NEAR(vertex.y, std::sin(o * v) * radius, 1e-4) << index;
        const float w = groove().getWidth(s);
        // For this groove w is 0.04 mm, so the centre line keeps 1 − 0.04 ÷ 0.08 = 50 % of the
        // colour and the edge keeps it in full.
        const float shade = centreLine ? static_cast<float>(std::max(0.4, 1.0 - w / 0.08)) : 1.0f;
        EXPECT_TRUE(scopeSameColour(vertex, map.getWidthColour(w), shade)) << index;
    }
    // The right run of the same revolution runs back down from c + 88.
    const auto& firstRight = vertices[static_cast<std::size_t>(3 * 178)];
    EXPECT_NEAR(firstRight.y, std::sin((c + 88) * v) * groove().getRadius(scopeViewPerRevolution + c + 88), 1e-3);

    // A small step of the playhead keeps the window (and the buffer layout).
    m_audio.m_position = q + 5000;
    view.update(VxAnalysisParameter::Width);
    EXPECT_EQ(view.getWindowLength(), 178);
}

TEST_F(ScopeViewFixture, GrooveEndsCollapseToBlackPoints)
{
    setGrooveAt120(2);
    VxScopeGLComponent view;
    view.setSize(400, 300);
    // The window reaches from offset −79 to 98, so the left run of the first revolution begins
    // before the groove does.
    m_audio.m_position = 10;
    view.update(VxAnalysisParameter::Width);
    const auto& vertices = view.getVertices();
    ASSERT_EQ(view.getRevolutionCount(), 2);
    const float leftAtStart = groove().getRadiusLeftEdge(0);
    for (int index = 0; index < 178; ++index)
    {
        const int o = 10 - 89 + index;
        const auto& vertex = vertices[static_cast<std::size_t>(index)];
        // Sample 0 counts as outside too. The 80 offsets from −79 to 0 share the point at angle 0
        // on the left edge of sample 0, so what is drawn between them has no area.
        if (o < 1)
        {
            EXPECT_FLOAT_EQ(vertex.x, leftAtStart) << o;
            EXPECT_FLOAT_EQ(vertex.y, 0.0f) << o;
            EXPECT_TRUE(vertex.red == 0.0f && vertex.green == 0.0f && vertex.blue == 0.0f) << o;
        }
        else
            EXPECT_GT(vertex.red + vertex.green + vertex.blue, 0.0f) << o;
    }

    // Past the end of the groove: one black point at the last sample's edge.
    const int n = groove().getNumSamples();
    // The right run starts 88 samples after the playhead, which is 78 past the end of the groove,
    // and runs back to 99 samples before the end.
    m_audio.m_position = n - 10;
    view.update(VxAnalysisParameter::Width);
    const auto& last = view.getVertices()[view.getVertices().size() - 1];
    // The last run takes up the final 178 vertices: its first vertex lies beyond the groove, its
    // last one inside.
    const auto& beyond = view.getVertices()[view.getVertices().size() - 178];
    // The angle belongs to sample n, one past the end, while the edge comes from n − 1, the last
    // sample that can be read.
    const double angle = n * 2.0 * juce::MathConstants<double>::pi / scopeViewPerRevolution;
    EXPECT_NEAR(beyond.x, std::cos(angle) * groove().getRadiusRightEdge(n - 1), 1e-4);
    EXPECT_TRUE(beyond.red == 0.0f && beyond.green == 0.0f && beyond.blue == 0.0f);
    EXPECT_GT(last.red + last.green + last.blue, 0.0f);
}

TEST_F(ScopeViewFixture, ColoursFollowTheParameter)
{
    setGrooveAt120(3);
    VxScopeGLComponent view;
    view.setSize(400, 300);
    VX::UI::VxColourMap map;
    // The last entry of the land map is its largest land, the colour that a side without a
    // neighbouring groove gets.
    const auto largestLand = map.getLandMap().back();
    const int c = 2000;
    // Picks a vertex by revolution, side and place in its run. It returns a copy, so a result
    // outlasts the next update, which may refill the vertex list.
    const auto vertexAt = [&view](int revolution, bool left, int index) {
        const std::size_t run = static_cast<std::size_t>(2 * revolution + (left ? 0 : 1));
        return view.getVertices()[run * 178 + static_cast<std::size_t>(index)];
    };

    // Last revolution: no groove further in, so the hubward land is the largest; the first has none outwards.
    m_audio.m_position = 2 * scopeViewPerRevolution + c;
    view.update(VxAnalysisParameter::Land);
    ASSERT_EQ(view.getRevolutionCount(), 3);
    EXPECT_TRUE(scopeSameColour(vertexAt(2, true, 1), largestLand, 1.0f)); // o = c − 88: on the left edge
    // In the right run, index 1 is offset 2000 + 87, which is odd and therefore on the edge, so
    // the colour comes unshaded.
    EXPECT_TRUE(scopeSameColour(vertexAt(0, false, 1), largestLand, 1.0f));
    const int s = scopeViewPerRevolution + c - 89;
    // Index 0 is offset 1911, odd and on the centre line. The shade there follows the width even
    // though the colour shows the land.
    EXPECT_TRUE(scopeSameColour(vertexAt(1, true, 0), map.getLandColour(groove().getLandHubwards(s)),
                                static_cast<float>(std::max(0.4, 1.0 - groove().getWidth(s) / 0.08))));

    // Depth colours by half the groove width.
    view.update(VxAnalysisParameter::Depth);
    const int even = scopeViewPerRevolution + c - 88;
    // Half the width stands for the depth: 0.04 mm gives 0.02 mm, the depth the groove was made
    // with.
    EXPECT_TRUE(scopeSameColour(vertexAt(1, true, 1), map.getDepthColour(groove().getWidth(even) * 0.5f), 1.0f));

    view.update(VxAnalysisParameter::Velocity);
    EXPECT_TRUE(
        scopeSameColour(vertexAt(1, true, 1), map.getVelocityColour(groove().getStylusVelocityLeft(even)), 1.0f));
}

TEST_F(ScopeViewFixture, CentreLineShadeAndZeroWidth)
{
    // Width = 2 × depth: 0.024 mm keeps 70 % on the centre line, 0.05 mm 40 %, no groove is black.
    struct Case
    {
        float depth;
        float shade;
    };
    // The factors follow 1 − width ÷ 0.08: a width of 0.024 gives 0.7, while 0.05 gives 0.375 and
    // is raised to the floor of 0.4. A width of zero does not take that floor but turns the
    // vertices black.
    for (const Case& scopeCase : {Case{0.012f, 0.7f}, Case{0.025f, 0.4f}, Case{0.0f, 0.0f}})
    {
        setGrooveAt120(2, scopeCase.depth);
        VxScopeGLComponent view;
        view.setSize(400, 300);
        m_audio.m_position = scopeViewPerRevolution + 500;
        for (auto parameter : {VxAnalysisParameter::Width, VxAnalysisParameter::Land, VxAnalysisParameter::Velocity})
        {
            view.update(parameter);
            const auto& edgeVertex = view.getVertices()[2 * 178 + 0]; // o = 411: odd, centre line
            // The neighbour at offset 412 lies on the edge and has the same width, hence the same
            // map colour, so the shade alone separates the two. Both are references into the
            // view's vertex list and are taken again after the next update.
            const auto& plain = view.getVertices()[2 * 178 + 1];
            // Black is expected for the three parameters alike, because without a groove there is
            // nothing to colour.
            if (scopeCase.depth == 0.0f)
            {
                EXPECT_EQ(edgeVertex.red + edgeVertex.green + edgeVertex.blue, 0.0f);
                EXPECT_EQ(plain.red + plain.green + plain.blue, 0.0f);
            }
            else if (parameter == VxAnalysisParameter::Width)
            {
                EXPECT_NEAR(edgeVertex.red, plain.red * scopeCase.shade, 1e-4f) << scopeCase.depth;
                EXPECT_NEAR(edgeVertex.blue, plain.blue * scopeCase.shade, 1e-4f) << scopeCase.depth;
            }
        }
    }
}

// At zoom 50 a 300-pixel-high view spans more samples per revolution than it has pixels: each run is reduced
// to at most one vertex per pixel, and a single sample's peak or problem stays in the picture.
TEST_F(ScopeViewFixture, LongWindowsAreReducedToThePixelHeightKeepingSingleSamplePeaks)
{
    setGrooveAt120(3);
    // Zoom 50 turns 300 pixels into 6 mm or about 632 samples, plus the 20 extra ones; 120 pixels
    // still mean about 273 samples.
    const int c = 3000;
    m_audio.m_position = scopeViewPerRevolution + c;
    VX::UI::VxColourMap map;
    // The groove is 0.04 mm wide elsewhere, so this colour can come from the narrowed sample
    // alone.
    const float narrowWidth = 0.01f;
    const auto narrowColour = map.getWidthColour(narrowWidth);
    const auto hasVertex = [](const VxScopeGLComponent& view, const auto& predicate) {
        return std::any_of(view.getVertices().begin(), view.getVertices().end(), predicate);
    };
    const auto withNarrowColour = [&narrowColour](const VxScopeGLComponent::Vertex& vertex) {
        return scopeSameColour(vertex, narrowColour, 1.0f);
    };

    // One sample swings the left wall 0.05 mm hubwards, another narrows the groove to 0.01 mm (still > 0).
    const int outward = scopeViewPerRevolution + c + 38;
    const int narrow = scopeViewPerRevolution + c - 102;
    // Computed before the spike is written. Later the same call would already include the 0.05 mm.
    const float outwardEdge = groove().getRadiusLeftEdge(outward) - 0.05f;
    const auto spikeAt = [this](int sample, VX::Data::VxGrooveBuffer::Channel channel, float value) {
        groove().getWritePointer(channel)[sample] = value;
    };
    // The distance from the disc's centre is compared, so the check does not depend on where along
    // the arc the vertex landed. 0.2 µm of tolerance is far less than the 50 µm of the spike.
    const auto nearOutwardEdge = [outwardEdge](const VxScopeGLComponent::Vertex& vertex) {
        return std::abs(std::hypot(vertex.x, vertex.y) - outwardEdge) < 2e-4f;
    };

    // The first pass, without spikes, shows that the two searches find nothing by chance. The
    // spikes then stay in the buffer for the velocity check at the end.
    for (const bool spiked : {false, true})
    {
        if (spiked)
        {
            spikeAt(outward, VX::Data::VxGrooveBuffer::LeftExcursion, 0.05f);
            // Width is twice the depth plus left minus right excursion, so a right excursion of
            // 0.04 − 0.01 mm leaves 0.01 mm.
            spikeAt(narrow, VX::Data::VxGrooveBuffer::RightExcursion, 2.0f * 0.02f - narrowWidth);
        }
        // The odd height of 301 matters for the evenness check: the run length must stay even, so
        // that edge and centre line vertices come in pairs.
        for (const int height : {300, 301, 120})
        {
            VxScopeGLComponent view;
            view.setSize(400, height);
            // Set before the first update, so the window is already measured at zoom 50.
            view.setZoomFactor(50.0f);
            view.update(VxAnalysisParameter::Width);
            ASSERT_GT(view.getWindowLength(), height) << "the window must hold more samples than pixels";
            EXPECT_LE(view.getRunLength(), height);
            EXPECT_EQ(view.getRunLength() % 2, 0);
            EXPECT_EQ(view.getVertices().size(), static_cast<std::size_t>(view.getRunLength())
                                                     * static_cast<std::size_t>(view.getRevolutionCount()) * 2u);
            // Expected to be equal to spiked: found with the spike, absent without it.
            EXPECT_EQ(hasVertex(view, nearOutwardEdge), spiked) << height;
            EXPECT_EQ(hasVertex(view, withNarrowColour), spiked) << height;
        }
    }

    // Velocity: the spikes are the fastest samples of their buckets, and their colour stays as well.
    VxScopeGLComponent view;
    view.setSize(400, 300);
    view.setZoomFactor(50.0f);
    view.update(VxAnalysisParameter::Velocity);
    const auto fastest = map.getVelocityColour(groove().getStylusVelocityLeft(outward));
    EXPECT_TRUE(hasVertex(view, [&fastest](const VxScopeGLComponent::Vertex& vertex) {
        return scopeSameColour(vertex, fastest, 1.0f);
    }));
}

// A concentric groove a micrometre from the centre: the view's arc spans many revolutions, the window one.
TEST_F(ScopeViewFixture, AWindowNearTheCentreHoldsAtMostARevolution)
{
    // At a radius of 0.001 mm a turn is about 0.0063 mm long, so 1.5 mm of view would take some
    // 239 turns. A pitch of zero keeps the radius there instead of letting it run through the
    // centre.
    setGroove(3, 0.0f, 0.001f, 0.0f);
    m_audio.m_position = scopeViewPerRevolution + 1000;
    VxScopeGLComponent view;
    view.setSize(400, 300);
    view.update(VxAnalysisParameter::Width);
    // One revolution plus the 20 extra samples; the bounds leave one sample for rounding.
    EXPECT_GE(view.getWindowLength(), scopeViewPerRevolution + 20);
    EXPECT_LE(view.getWindowLength(), scopeViewPerRevolution + 21);
    // About 79400 samples are still reduced to one vertex per pixel of height or fewer.
    EXPECT_LE(view.getRunLength(), 300);
    EXPECT_EQ(view.getVertices().size(), static_cast<std::size_t>(view.getRunLength())
                                             * static_cast<std::size_t>(view.getRevolutionCount()) * 2u);
}

// Busy data and a disabled view keep the picture; a groove that is gone (a side without groove data, a cleared
// groove, a failed run) leaves no groove drawn.
TEST_F(ScopeViewFixture, BusyOrDisabledKeepThePictureAndAGrooveThatIsGoneShowsNone)
{
    VxScopeGLComponent view;
    view.setSize(400, 300);
    view.update(VxAnalysisParameter::Width);
    EXPECT_TRUE(view.getVertices().empty()) << "no groove yet";

    setGrooveAt120(2);
    m_audio.m_position = 1000;
    view.update(VxAnalysisParameter::Width);
    // A copy and not a reference, as it has to survive the updates it is compared with.
    const auto before = view.getVertices();
    ASSERT_FALSE(before.empty());
    // Moved far away, so that an update that did go through would change the vertices.
    m_audio.m_position = 60000;
    const auto unchanged = [&view, &before] {
        return view.getVertices().size() == before.size()
               && std::equal(before.begin(), before.end(), view.getVertices().begin(), [](const auto& a, const auto& b) {
                      return a.x == b.x && a.y == b.y && a.red == b.red;
                  });
    };
    {
        ScopeBusyProjectData busy;
        view.update(VxAnalysisParameter::Width);
    }
    EXPECT_TRUE(unchanged()) << "busy";

    view.setEnabled(false);
    view.update(VxAnalysisParameter::Width);
    EXPECT_TRUE(unchanged()) << "disabled";
    view.setEnabled(true);

    // The buffer still holds samples here, but without a revolution length there is no angle and
    // no neighbouring turn to work out, so the groove counts as gone.
    groove().setSamplesPerRevolution(0);
    view.update(VxAnalysisParameter::Width);
    EXPECT_TRUE(view.getVertices().empty()) << "no revolution";

    // Brings a picture back first; otherwise the last check would pass on the list emptied just
    // above.
    setGrooveAt120(2);
    view.update(VxAnalysisParameter::Width);
    ASSERT_FALSE(view.getVertices().empty());
    groove() = VX::Data::VxGrooveBuffer(0);
    view.update(VxAnalysisParameter::Width);
    EXPECT_TRUE(view.getVertices().empty()) << "cleared";
}

TEST_F(ScopeViewFixture, TicksRebuildTheGeometryOnlyWhenItsInputsChanged)
{
    setGrooveAt120(3);
    const int c = 3000;
    // Put into the middle revolution, with the groove continuing on both sides of the window.
    m_audio.m_position = scopeViewPerRevolution + c;
    VxScopeGLComponent view;
    view.setSize(400, 300);
    auto parameter = VxAnalysisParameter::Width;
    view.update(parameter);
    ASSERT_EQ(view.getGeometryBuildCount(), 1u);
    const auto firstVertices = view.getVertices();
    // The same inputs again: the view must notice that nothing has changed and skip the build.
    for (int tick = 0; tick < 3; ++tick)
        view.update(parameter);
    EXPECT_EQ(view.getGeometryBuildCount(), 1u) << "ticks without new data";

    const auto sameVertices = [&view](const std::vector<VxScopeGLComponent::Vertex>& other) {
        return std::equal(other.begin(), other.end(), view.getVertices().begin(), view.getVertices().end(),
                          [](const auto& a, const auto& b) {
                              return a.x == b.x && a.y == b.y && a.red == b.red && a.green == b.green
                                     && a.blue == b.blue;
                          });
    };
    // Narrows the groove around the playhead while holding the project data for writing, as every writer does.
    const auto writeNarrowerGroove = [this, c] {
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        // A failed ASSERT leaves just this lambda, not the test; the count check after the update
        // would then fail as well. The lock is released on return, before the view reads the data.
        ASSERT_TRUE(lock.tryLock(VX::ProjectHandling::AccessType::Write));
        auto* depth = groove().getWritePointer(VX::Data::VxGrooveBuffer::Depth);
        // 400 samples around the playhead cover the window of 178, so the narrower groove is sure
        // to be seen.
        std::fill(depth + scopeViewPerRevolution + c - 200, depth + scopeViewPerRevolution + c + 200, 0.012f);
    };

    struct Change
    {
        const char* what;
        std::function<void()> apply;
        bool changesTheFirstPicture;
    };
    // The changes are applied in this order and add up, with one more build expected for each.
    // Size and colour maps have the flag off: for them the build is checked, but not that the
    // picture differs from the first.
    const std::vector<Change> changes{
        {"written project data", writeNarrowerGroove, true},
        {"playhead", [this] { m_audio.m_position += 100; }, true},
        {"parameter", [&parameter] { parameter = VxAnalysisParameter::Land; }, true},
        {"zoom", [&view] { view.setZoomFactor(100.0f); }, true},
        {"size", [&view] { view.setSize(400, 280); }, false},
        {"colour maps", [&view] { view.getColourMap().generateMaps(); }, false},
    };
    for (const auto& change : changes)
    {
        const auto before = view.getGeometryBuildCount();
        change.apply();
        view.update(parameter);
        EXPECT_EQ(view.getGeometryBuildCount(), before + 1) << change.what;
        // A second update with the same inputs proves that the change was taken over and does not
        // trigger a build on every tick.
        view.update(parameter);
        EXPECT_EQ(view.getGeometryBuildCount(), before + 1) << change.what << ", then a tick without new data";
        if (change.changesTheFirstPicture)
            EXPECT_FALSE(sameVertices(firstVertices)) << change.what << " is drawn";
    }
}

TEST_F(ScopeViewFixture, LayoutOfTheOverlays)
{
    VxScopeGLComponent view;
    view.setSize(600, 300);
    EXPECT_FLOAT_EQ(view.getRuler().getPixelsPerMillimetre(), 200.0f);
    // Details and warning keep 10 pixels to the right edge: 600 − 150 − 10 = 440 and 600 − 80 − 10
    // = 510. The warning and the legend end 10 pixels above the bottom, at 290.
    EXPECT_EQ(view.getDetails().getBounds(), juce::Rectangle<int>(440, 10, 150, 160));
    EXPECT_EQ(view.getLegend().getX(), 10);
    EXPECT_EQ(view.getLegend().getBottom(), 290);
    EXPECT_EQ(view.getGrooveWarning().getBounds(), juce::Rectangle<int>(510, 210, 80, 80));
    view.setZoomFactor(50.0f);
    // Lays the overlays out again at the new zoom, as the ruler's scale is checked next.
    view.resized();
    EXPECT_FLOAT_EQ(view.getRuler().getPixelsPerMillimetre(), 50.0f);
    EXPECT_EQ(view.getRuler().getZoomFactor(), 50);
}

class ScopeSectionFixture : public ScopeViewFixture
{
protected:
    ScopeSectionFixture()
    {
        setDisplayUnits(VX::Data::VxDisplayUnits::Metric);
        setThresholds(0.04, 0.02, 0.03, 10.0, 0.04);
    }

    // Delivered synchronously: the receivers have run when this returns, so the tests can check
    // the result at once.
    void deliver(VxMessageBase& message) { VxMessageHandler::postMessageSync(message); }
    void settingsChanged()
    {
        VxMessageApplicationSettingsChanged message;
        deliver(message);
    }
    // The stored settings themselves, for reading what a command wrote and for setting a starting
    // point without going through the section.
    VX::Data::VxGeneralSettings& general() { return m_project_handler->m_application_settings.m_general; }
    // Tick messages arrive through the message loop, so the test pumps it until the expected one
    // is recorded or the wait gives up.
    bool pumpUntilTicked(ScopeTickRecorder& ticks, int command, bool ticked)
    {
        return pumpMessagesUntil([&] { return ticks.has(command, ticked); });
    }
};

TEST_F(ScopeSectionFixture, ZoomCyclesThroughTheThreeFactors)
{
    VxScopeSection section;
    section.setSize(600, 400);
    // Starts from the largest factor, so the first step shows the wrap from 200 to 50. No
    // notification is sent, which leaves the change of the view to the command alone.
    general().m_scope_view_ruler_zoom_factor.set(200, Ostrel::Typewrapper::NotificationOptions::None,
                                                 Ostrel::Typewrapper::ChangeOrigin::Setter);
    for (int expected : {50, 100, 200, 50})
    {
        section.handleCommandAnalysisToggleScopeZoom();
        EXPECT_EQ(general().m_scope_view_ruler_zoom_factor.get(), expected);
        EXPECT_FLOAT_EQ(section.getScopeGLComponent().getZoomFactor(), static_cast<float>(expected));
        EXPECT_EQ(section.getScopeGLComponent().getRuler().getZoomFactor(), expected);
    }
    {
        // The recorder surrounds the busy block, so it exists when the command runs and is read
        // after the project data is free again.
        const Quorvin::Test::BusyNoticeRecorder notices;
        {
            ScopeBusyProjectData busy;
            section.handleCommandAnalysisToggleScopeZoom();
        }
        EXPECT_EQ(notices.busyNotices(), 1) << "the user is told";
    }
    // Still 50: had the command gone through, it would now be 100.
    EXPECT_EQ(general().m_scope_view_ruler_zoom_factor.get(), 50) << "a busy project changes nothing";
    EXPECT_FLOAT_EQ(section.getScopeGLComponent().getZoomFactor(), 50.0f);
}

TEST_F(ScopeSectionFixture, DetailsToggleShowsFilledValuesAndTicks)
{
    ScopeTickRecorder ticks;
    setGrooveAt120(2);
    m_audio.m_position = 1000;
    VxScopeSection section;
    section.setSize(600, 400);
    auto& details = section.getScopeGLComponent().getDetails();
    // Starts hidden and with an empty radius text, so that a filled row proves that the command
    // has refreshed the values as well as shown the panel.
    details.setVisible(false);
    details.getRow(VX::UI::VxScopeDetails::Radius).setValueText("");

    section.handleCommandAnalysisParameterWindow();

    EXPECT_TRUE(details.isVisible());
    EXPECT_TRUE(general().m_scope_view_show_details.get());
    EXPECT_FALSE(details.getRow(VX::UI::VxScopeDetails::Radius).getValueLabel().getText().isEmpty());
    EXPECT_TRUE(pumpUntilTicked(ticks, static_cast<int>(VX::UI::AnalysisToggleScopeDetails), true));

    // A busy project: overlay, setting and tick stay together; the tick repeats what the view shows.
    ticks.m_ticks.clear();
    section.handleCommandAnalysisToggleScopeLegend();
    ASSERT_TRUE(pumpUntilTicked(ticks, static_cast<int>(VX::UI::AnalysisToggleScopeLegend), true));
    auto& ruler = section.getScopeGLComponent().getRuler();
    // Overlay and setting are both switched off, so a toggle that went through would turn them on
    // and send a tick of true.
    section.getScopeGLComponent().setRulerVisible(false);
    general().m_scope_view_show_ruler.set(false, Ostrel::Typewrapper::NotificationOptions::None,
                                          Ostrel::Typewrapper::ChangeOrigin::Setter);
    // Drops the earlier ticks; the checks below must see just what the busy command sends.
    ticks.m_ticks.clear();
    {
        const Quorvin::Test::BusyNoticeRecorder notices;
        {
            ScopeBusyProjectData busy;
            section.handleCommandAnalysisToggleScopeRuler();
        }
        EXPECT_EQ(notices.busyNotices(), 1) << "the user is told";
    }
    EXPECT_FALSE(ruler.isVisible());
    EXPECT_FALSE(general().m_scope_view_show_ruler.get());
    // The menu may have flipped its own tick already, so the unchanged state is sent again.
    // Waiting for false first gives a wrong true the time to arrive before the next check.
    EXPECT_TRUE(pumpUntilTicked(ticks, static_cast<int>(VX::UI::AnalysisToggleScopeRuler), false));
    EXPECT_FALSE(ticks.has(static_cast<int>(VX::UI::AnalysisToggleScopeRuler), true));

    section.handleCommandAnalysisToggleScopeRuler();
    EXPECT_TRUE(ruler.isVisible());
    EXPECT_TRUE(general().m_scope_view_show_ruler.get());
    EXPECT_TRUE(pumpUntilTicked(ticks, static_cast<int>(VX::UI::AnalysisToggleScopeRuler), true));
}

TEST_F(ScopeSectionFixture, GrooveWarningFollowsTheProjectFlag)
{
    VxScopeSection section;
    section.setSize(600, 400);
    auto& warning = section.getScopeGLComponent().getGrooveWarning();
    EXPECT_FALSE(warning.isVisible());

    projectState().addFlag(VX::ProjectHandling::VxProjectStateFlag::GrooveNeedsUpdate);
    // The flag alone does not update the overlay here; entering the state makes the section look
    // at it.
    section.StateEntry(StateMachineClient::StateId::DiscLayout, nullptr);
    EXPECT_TRUE(warning.isVisible());

    projectState().removeFlag(VX::ProjectHandling::VxProjectStateFlag::GrooveNeedsUpdate);
    VxMessageProjectStateFlagsChanged flagsChanged;
    // The second way to the overlay: the message about changed flags, without a change of state.
    deliver(flagsChanged);
    EXPECT_FALSE(warning.isVisible());

    ScopeAssertionRecorder assertions;
    // This state is known and raises nothing, so the single assertion expected below comes from
    // the value 17.
    section.StateEntry(StateMachineClient::StateId::GrooveProcessing, nullptr);
    section.StateEntry(static_cast<StateMachineClient::StateId>(17), nullptr);
    ASSERT_EQ(assertions.expressions().size(), 1u);
    EXPECT_EQ(assertions.expressions().front(), "!\"Unknown StateEvent id in switch case\"");
}

TEST_F(ScopeSectionFixture, SettingsComeBackAfterARestart)
{
    ScopeTickRecorder ticks;
    {
        // The first section exists in this block and writes its choices to the settings. The
        // second one is built after it is gone and can take them from there alone.
        VxScopeSection section;
        section.handleCommandAnalysisToggleScopeLegend();
        section.handleCommandAnalysisToggleScopeZoom();
        EXPECT_TRUE(general().m_scope_view_show_legend.get());
    }
    // Changed while no section exists, so the new one has to read the unit system as well.
    setDisplayUnits(VX::Data::VxDisplayUnits::Imperial);
    VxScopeSection restarted;
    restarted.setSize(600, 400);
    // Sent after construction: this message makes the section apply the stored settings to its
    // overlays.
    settingsChanged();
    auto& view = restarted.getScopeGLComponent();
    EXPECT_TRUE(view.getLegend().isVisible());
    EXPECT_TRUE(view.getRuler().isVisible());
    EXPECT_FALSE(view.getDetails().isVisible());
    EXPECT_FLOAT_EQ(view.getZoomFactor(), 50.0f);
    EXPECT_FALSE(view.getRuler().isMetric());
    EXPECT_TRUE(pumpUntilTicked(ticks, static_cast<int>(VX::UI::AnalysisToggleScopeDetails), false));
    EXPECT_TRUE(ticks.has(static_cast<int>(VX::UI::AnalysisToggleScopeLegend), true));
}

TEST_F(ScopeSectionFixture, TitleRowAndFocus)
{
    VxScopeSection section;
    section.setSize(600, 400);
    EXPECT_EQ(section.getTitleLabel().getText(), "Microscope");
    // The buttons are lined up from the right edge, with 5 pixels between them: legend, details,
    // ruler, zoom. The view takes the full width below the title.
    const auto legend = section.getLegendButton().getBounds();
    EXPECT_EQ(legend.getRight(), 600);
    EXPECT_EQ(section.getDetailsButton().getRight(), legend.getX() - 5);
    EXPECT_EQ(section.getRulerButton().getRight(), section.getDetailsButton().getX() - 5);
    EXPECT_EQ(section.getZoomButton().getRight(), section.getRulerButton().getX() - 5);
    const auto view = section.getScopeGLComponent().getBounds();
    EXPECT_EQ(view.getY(), section.getTitleLabel().getBottom());
    EXPECT_EQ(view.getBottom(), 400);
    EXPECT_EQ(view.getWidth(), 600);

    // Called directly while the view has no keyboard focus, so no outline may appear.
    section.focusOfChildComponentChanged(juce::Component::focusChangedDirectly);
    EXPECT_FALSE(section.getScopeGLComponent().hasFocusOutline());
}
} // namespace Quorvin::Test

namespace Quorvin::Test
{
namespace
{
// Signals every finished frame and reads back one pixel of it on the render thread.
class ScopeFrameProbe : public VX::UI::VxScopeGLComponent
{
public:
    // Detaching stops the render thread. It must happen here, before the mutex and the results are
    // destroyed, because renderOpenGL of this class uses them.
    ~ScopeFrameProbe() override { getContext().detach(); }

    void renderOpenGL() override
    {
        const auto start = std::chrono::steady_clock::now();
        VxScopeGLComponent::renderOpenGL();
        // Waits until the commands have been carried out, so the measured time includes the
        // drawing itself and not just the queuing. The pixel is read after the clock has stopped.
        juce::gl::glFinish();
        const auto took = std::chrono::steady_clock::now() - start;
        std::uint8_t pixel[4] = {};
        // The probe point is in component units, while glReadPixels counts physical pixels.
        const auto scale = static_cast<float>(getContext().getRenderingScale());
        juce::gl::glReadPixels(static_cast<GLint>(m_probe.x * scale), static_cast<GLint>(m_probe.y * scale), 1, 1,
                               juce::gl::GL_RGBA, juce::gl::GL_UNSIGNED_BYTE, pixel);
        // Taken after the GL calls, so the message thread is not held up while a frame is drawn.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_pixel = juce::Colour(pixel[0], pixel[1], pixel[2]);
        m_frame_time = took;
        ++m_frames;
        m_changed.notify_all();
    }

    // Asks for a frame and waits (bounded) until it has been drawn.
    bool renderFrame()
    {
        int before = 0;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            // The count is read before the repaint is asked for; read afterwards, it could already
            // include the new frame and the wait would run out.
            before = m_frames;
        }
        getContext().triggerRepaint();
        // Pumps messages instead of blocking, because JUCE's render thread may need the message
        // thread to finish a frame.
        return pumpMessagesUntil([this, before] {
            std::lock_guard<std::mutex> guard(m_mutex);
            return m_frames > before;
        });
    }

    juce::Colour pixel()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_pixel;
    }
    std::chrono::steady_clock::duration frameTime()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_frame_time;
    }

    // In GL coordinates: from the bottom left corner.
    juce::Point<int> m_probe{200, 130};

private:
    // Guards the frame count, pixel and time, which the render thread writes and the test reads.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_frames = 0;
    juce::Colour m_pixel;
    std::chrono::steady_clock::duration m_frame_time{};
};
} // namespace

TEST_F(ScopeViewFixture, FramesShowTheGrooveAndOnlyTheBackgroundWhenDisabled)
{
    QuietX11Errors quiet;
    setGrooveAt120(3);
    m_audio.m_position = scopeViewPerRevolution + 1000;
    juce::Component window;
    ScopeFrameProbe view;
    window.setBounds(0, 0, 400, 300);
    view.setBounds(window.getLocalBounds());
    window.addAndMakeVisible(view);
    // The overlays are hidden so that the probed pixel can show groove or background and nothing
    // else.
    view.setLegendVisible(false);
    view.setDetailsVisible(false);
    view.setRulerVisible(false);
    // OpenGL needs a native window to attach to, and the context attaches while messages are being
    // pumped.
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(pumpMessagesUntil([&view] { return view.getContext().isAttached(); })) << "no OpenGL context";

    view.update(VxAnalysisParameter::Width);
    ASSERT_TRUE(view.renderFrame());
    const auto background = m_style.getColour(VX::UI::Style::VxColourId::HighlightFill1);
    const auto groovePixel = view.pixel();
    // Alpha is masked out: the pixel is built without it and is opaque, while the style's colour
    // may be translucent.
    EXPECT_NE(groovePixel.getARGB() & 0xFFFFFFu, background.getARGB() & 0xFFFFFFu);

    // The vertices are kept while the view is disabled, so the frame itself has to leave the
    // groove out.
    view.setEnabled(false);
    ASSERT_TRUE(view.renderFrame());
    const auto disabled = view.pixel();
    EXPECT_NEAR(disabled.getRed(), background.getRed(), 2);
    EXPECT_NEAR(disabled.getGreen(), background.getGreen(), 2);
    EXPECT_NEAR(disabled.getBlue(), background.getBlue(), 2);
}

TEST_F(ScopeViewFixture, BenchmarkUpdateAndFrameNearTheLabel)
{
    QuietX11Errors quiet;
    // 40 revolutions of 0.2 mm pitch ending near 60 mm: at zoom 50 the 8 mm wide view holds all of them.
    const int revolutions = 40;
    const int numSamples = revolutions * scopeViewPerRevolution;
    VX::Data::VxGrooveBuffer buffer(numSamples);
    using Channel = VX::Data::VxGrooveBuffer::Channel;
    std::fill_n(buffer.getWritePointer(Channel::LeftExcursion), numSamples, 0.0f);
    std::fill_n(buffer.getWritePointer(Channel::RightExcursion), numSamples, 0.0f);
    std::fill_n(buffer.getWritePointer(Channel::Pitch), numSamples, 0.2f);
    std::fill_n(buffer.getWritePointer(Channel::Depth), numSamples, 0.02f);
    // 64 mm minus 20 turns of 0.2 mm puts the playhead at 60 mm. The view shows 4 mm to either
    // side, from 64 down to 56 mm, which is just the extent of the groove.
    buffer.setStartRadius(64.0f);
    buffer.setSampleRate(44100.0);
    buffer.setSamplesPerRevolution(scopeViewPerRevolution);
    buffer.processRadius(0, numSamples);
    groove() = std::move(buffer);
    m_audio.m_position = 20 * scopeViewPerRevolution;

    juce::Component window;
    ScopeFrameProbe view;
    window.setBounds(0, 0, 400, 300);
    view.setBounds(window.getLocalBounds());
    window.addAndMakeVisible(view);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(pumpMessagesUntil([&view] { return view.getContext().isAttached(); })) << "no OpenGL context";
    view.setZoomFactor(50.0f);
    view.resized();

    // An hour is longer than a round will take, so the first round replaces it.
    std::chrono::steady_clock::duration best = std::chrono::hours(1);
    std::chrono::steady_clock::duration bestUpdate = best;
    std::chrono::steady_clock::duration bestFrame = best;
    for (int round = 0; round < 5; ++round)
    {
        // Moves the playhead before each update, as a tick with unchanged inputs would skip the
        // build and measure nothing.
        m_audio.m_position += 2900;
        const auto start = std::chrono::steady_clock::now();
        view.update(VxAnalysisParameter::Land);
        const auto updated = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(view.renderFrame());
        // The sum is taken within a round, so it can be larger than the best update and best frame
        // added up, which may come from different rounds.
        best = std::min(best, updated + view.frameTime());
        bestUpdate = std::min(bestUpdate, updated);
        bestFrame = std::min(bestFrame, view.frameTime());
    }
    // The five steps move the view inwards by about 0.04 mm, which can push one of the 40
    // revolutions over the edge.
    EXPECT_GE(view.getRevolutionCount(), 39);
    const auto milliseconds = [](std::chrono::steady_clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    // The times are printed and not checked, so a slow machine does not fail the test.
    std::printf("[ BENCH    ] scope update + frame at zoom 50: %.2f ms (update %.2f ms, frame %.2f ms; %d revolutions x "
                "%d samples; target < 30 ms)\n",
                milliseconds(best), milliseconds(bestUpdate), milliseconds(bestFrame), view.getRevolutionCount(),
                view.getWindowLength());
}
} // namespace Quorvin::Test
