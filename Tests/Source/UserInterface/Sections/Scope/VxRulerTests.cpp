#include "UserInterface/Sections/Scope/ScopeOverlayFixture.h"
#include "UserInterface/QuietX11Errors.h"

#include "UserInterface/Sections/Scope/VxRuler.h"

#include <gmock/gmock.h>

#include <cmath>
#include <vector>

namespace
{
using VX::UI::VxRuler;

// The scope view the ruler sits on, as a window of its own so that mouse events reach the ruler.
class RulerTest : public Quorvin::Test::ScopeOverlayFixture
{
protected:
    RulerTest()
    {
        m_scope.setSize(400, 300);
        m_scope.addAndMakeVisible(m_ruler);
    }
    ~RulerTest() override
    {
        if (m_scope.isOnDesktop())
            m_scope.removeFromDesktop();
    }

    void showScope()
    {
        m_scope.setTopLeftPosition(40, 40);
        m_scope.addToDesktop(0);
        m_scope.setVisible(true);
    }

    // Mouse events through the scope window's peer, at positions in the scope's coordinates.
    void sendMouse(juce::Point<float> inScope, bool buttonDown, juce::int64 advance = 20)
    {
        static juce::int64 time = juce::Time::currentTimeMillis();
        time += advance;
        const auto mods = buttonDown ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        m_scope.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inScope, mods,
                                            juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Image snapshot() { return m_ruler.createComponentSnapshot(m_ruler.getLocalBounds(), true, 1.0f); }

    juce::Colour textColour() const { return m_style.getColour(VX::UI::Style::VxColourId::Text); }

    // The runs of tick-coloured pixels along one row, as their first columns.
    std::vector<int> tickColumns(const juce::Image& image, int row) const
    {
        std::vector<int> columns;
        bool inside = false;
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt(x, row);
            const bool tick = pixel.getAlpha() > 0x66 && pixel.getBrightness() > 0.3f;
            if (tick && !inside)
                columns.push_back(x);
            inside = tick;
        }
        return columns;
    }

    Quorvin::Test::QuietX11Errors m_quiet_x11;
    juce::Component m_scope;
    VxRuler m_ruler;
};

TEST_F(RulerTest, WidthFollowsScaleZoomAndUnits)
{
    struct WidthCase
    {
        bool metric;
        int zoom;
        float pixelsPerMillimetre;
        int width;
    };
    const WidthCase table[] = {
        {true, 200, 200.0f, 300}, {false, 200, 200.0f, 303}, {true, 100, 100.0f, 300},
        {false, 50, 50.0f, 303},  {true, 50, 400.0f, 1700},  {false, 100, 333.0f, 776},
    };
    for (const auto& entry : table)
    {
        m_ruler.setMetric(entry.metric);
        m_ruler.setZoomFactor(entry.zoom);
        m_ruler.setPixelsPerMillimetre(entry.pixelsPerMillimetre);
        EXPECT_EQ(m_ruler.getWidth(), entry.width) << entry.metric << " " << entry.zoom;
        EXPECT_EQ(m_ruler.getHeight(), 35);
    }
}

// Metric, zoom factor 200, 200 pixels per millimetre: 300 × 35; eleven labels 20 pixels apart, medium ticks
// between them and minor ticks 2 pixels apart; the background from x 30 to 7 pixels before the end.
TEST_F(RulerTest, MetricSnapshotAtTwoHundredPixelsPerMillimetre)
{
    m_ruler.setPixelsPerMillimetre(200.0f);
    ASSERT_EQ(m_ruler.getBounds().getWidth(), 300);
    const auto image = snapshot();

    std::vector<int> majors;
    for (int label = 0; label < 11; ++label)
        majors.push_back(50 + 20 * label);
    EXPECT_EQ(tickColumns(image, 26), majors);
    std::vector<int> mediums;
    for (int tick = 0; tick < 21; ++tick)
        mediums.push_back(50 + 10 * tick);
    EXPECT_EQ(tickColumns(image, 28), mediums);
    std::vector<int> minors;
    for (int tick = 0; tick < 101; ++tick)
        minors.push_back(50 + 2 * tick);
    EXPECT_EQ(tickColumns(image, 33), minors);
    EXPECT_EQ(image.getPixelAt(50, 34), textColour());

    EXPECT_EQ(image.getPixelAt(29, 34).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(30, 2), juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x66)));
    EXPECT_EQ(image.getPixelAt(292, 2).getAlpha(), 0x66);
    EXPECT_EQ(image.getPixelAt(293, 2).getAlpha(), 0);

    // Each label is written over its own tick, the unit over the space after the last one.
    const auto hasText = [&image](int left, int right) {
        for (int x = left; x < right; ++x)
            for (int y = 5; y < 25; ++y)
                if (image.getPixelAt(x, y).getBrightness() > 0.3f && image.getPixelAt(x, y).getAlpha() > 0x66)
                    return true;
        return false;
    };
    for (const int x : majors)
        EXPECT_TRUE(hasText(x - 8, x + 9)) << "label at " << x;
    EXPECT_FALSE(hasText(0, 30));
    EXPECT_TRUE(hasText(260, 293));
}

// Every units and zoom pairing: one major tick per label, medium ticks on their own step and a minor tick on
// every other position; an unexpected zoom factor leaves only the background and the unit.
TEST_F(RulerTest, TickSeriesByUnitsAndZoom)
{
    struct TickCase
    {
        bool metric;
        int zoom;
        int labels;
        int mediumRow;
        int allTicks;
    };
    const TickCase table[] = {
        {true, 200, 11, 21, 101}, {true, 100, 11, 21, 101}, {true, 50, 9, 41, 81},
        {false, 200, 9, 41, 81},  {false, 100, 9, 17, 81},  {false, 50, 9, 41, 81},
    };
    for (const auto& entry : table)
    {
        m_ruler.setMetric(entry.metric);
        m_ruler.setZoomFactor(entry.zoom);
        // Wide enough that neighbouring minor ticks never touch.
        m_ruler.setPixelsPerMillimetre(static_cast<float>(entry.zoom) * 4.0f);
        const auto image = snapshot();
        EXPECT_EQ(tickColumns(image, 26).size(), static_cast<std::size_t>(entry.labels)) << entry.metric << entry.zoom;
        EXPECT_EQ(tickColumns(image, 28).size(), static_cast<std::size_t>(entry.mediumRow)) << entry.metric << entry.zoom;
        EXPECT_EQ(tickColumns(image, 33).size(), static_cast<std::size_t>(entry.allTicks)) << entry.metric << entry.zoom;
    }

    Quorvin::Test::ScopeAssertionRecorder recorder;
    m_ruler.setMetric(true);
    m_ruler.setZoomFactor(75);
    m_ruler.setPixelsPerMillimetre(300.0f);
    const auto image = snapshot();
    EXPECT_TRUE(tickColumns(image, 33).empty());
    EXPECT_THAT(recorder.expressions(), testing::Contains("!\"Unexpected Zoom Factor\""));
}

TEST_F(RulerTest, FirstLayoutCentresAndAResizeKeepsTheFractions)
{
    m_ruler.setPixelsPerMillimetre(200.0f);
    EXPECT_EQ(m_ruler.getBounds(), juce::Rectangle<int>(50, 105, 300, 35));
    EXPECT_FLOAT_EQ(m_ruler.getCentreFractions().x, 0.5f);
    EXPECT_NEAR(m_ruler.getCentreFractions().y, 122.5f / 300.0f, 1e-6);

    m_ruler.setTopLeftPosition(10, 20);
    m_ruler.storePosition();
    m_scope.setSize(800, 600);
    m_ruler.setPixelsPerMillimetre(400.0f);
    EXPECT_EQ(m_ruler.getWidth(), 500);
    EXPECT_EQ(m_ruler.getBounds().getCentre(), juce::Point<int>(static_cast<int>(160.0f / 400.0f * 800.0f),
                                                               static_cast<int>(37.5f / 300.0f * 600.0f)));

    m_ruler.centre();
    EXPECT_EQ(m_ruler.getBounds(), juce::Rectangle<int>(150, 255, 500, 35));
}

// A scope without an area yet gives no fractions; the ruler is centred once the scope has one.
TEST_F(RulerTest, AScopeWithoutAreaLeavesTheRulerUnplaced)
{
    m_scope.setSize(0, 0);
    m_ruler.setPixelsPerMillimetre(200.0f);
    EXPECT_TRUE(std::isfinite(m_ruler.getCentreFractions().x));
    EXPECT_TRUE(std::isfinite(m_ruler.getCentreFractions().y));

    m_scope.setSize(400, 300);
    m_ruler.setPixelsPerMillimetre(200.0f);
    EXPECT_EQ(m_ruler.getBounds(), juce::Rectangle<int>(50, 105, 300, 35));
}

// Vertically the ruler stays wholly inside the scope, horizontally at least half of it; the release stores
// where it stopped; a double click asks for the centring command.
TEST_F(RulerTest, DraggingStopsAtTheLimitsAndDoubleClickCentres)
{
    m_ruler.setPixelsPerMillimetre(200.0f);
    showScope();
    struct DragCase
    {
        const char* name;
        juce::Point<float> offset;
        juce::Point<int> topLeft;
    };
    const DragCase table[] = {
        {"up", {0.0f, -500.0f}, {50, 0}},     {"left", {-500.0f, 0.0f}, {-150, 105}},
        {"down", {0.0f, 500.0f}, {50, 265}},  {"right", {500.0f, 0.0f}, {250, 105}},
        {"within", {30.0f, -40.0f}, {80, 65}},
    };
    for (const auto& entry : table)
    {
        m_ruler.centre();
        const juce::Point<float> grip(200.0f, 125.0f);
        sendMouse(grip, false, 1000);
        sendMouse(grip, true);
        sendMouse(grip + entry.offset * 0.5f, true);
        sendMouse(grip + entry.offset, true);
        sendMouse(grip + entry.offset, false);
        EXPECT_EQ(m_ruler.getPosition(), entry.topLeft) << entry.name;
        const auto centre = m_ruler.getBounds().toFloat().getCentre();
        EXPECT_NEAR(m_ruler.getCentreFractions().x, centre.x / 400.0f, 1e-6) << entry.name;
        EXPECT_NEAR(m_ruler.getCentreFractions().y, centre.y / 300.0f, 1e-6) << entry.name;
    }
    EXPECT_TRUE(m_commands.m_executed.empty());

    m_ruler.centre();
    const juce::Point<float> point(200.0f, 125.0f);
    sendMouse(point, false, 1000);
    sendMouse(point, true);
    sendMouse(point, false);
    sendMouse(point, true);
    sendMouse(point, false);
    EXPECT_THAT(m_commands.m_executed, testing::ElementsAre(58));
}
} // namespace
