/*
 * Drives one rotary knob with mouse input and checks its value, its callback and its painted
 * pointer. A vertical drag turns pixels into a proposed value from 0 to 1, snapped if steps are
 * set. The callback, if there is one, answers with the value to keep, and the release after a
 * movement asks it again with the final flag set. Values set from code are clamped but do not
 * reach the callback.
 */
#include "UserInterface/StyledComponentFixture.h"

#include "UserInterface/Controls/VxRotaryKnob.h"

#include <gmock/gmock.h>

#include <utility>
#include <vector>

namespace
{
using Quorvin::Test::MouseDriver;

class VxRotaryKnobTest : public Quorvin::Test::StyledComponentFixture
{
protected:
    VxRotaryKnobTest() { m_knob.setSize(40, 40); }

    // Records the callback's calls and answers the proposed value.
    void recordCalls()
    {
        // Answering the proposed value leaves the knob's own result in place, so a test can watch
        // the calls without steering them.
        m_knob.m_change_callback = [this](double value, bool final) {
            m_calls.emplace_back(value, final);
            return value;
        };
    }

    static constexpr juce::Point<float> pressPoint{20.0f, 20.0f};
    VX::UI::VxRotaryKnob m_knob;
    std::vector<std::pair<double, bool>> m_calls;
};

// Each case presses at the centre, drags to the given offsets from the press point in turn and checks the value
// after the last one. Steps snap with halves away from zero; small moves add up until the value changes.
TEST_F(VxRotaryKnobTest, DraggingMovesTheValue)
{
    struct DragCase
    {
        const char* name;
        int steps;
        double start;
        std::vector<float> offsets;
        bool shift;
        double expected;
    };
    // Positions with n steps lie 1 / (n - 1) apart, and a single step has just 0. With 5 steps, 20
    // pixels give 0.6 × 4 = 2.4, back to 2, while 25 give 2.5, up to 3, which is 0.75. In the case
    // with two offsets the last 5 pixels alone would snap back, so the first 20 must still count.
    // Shift divides the movement by five.
    const DragCase table[] = {
        {"200 pixels cover the range", 0, 0.5, {-20.0f}, false, 0.6},
        {"down lowers", 0, 0.5, {30.0f}, false, 0.35},
        {"shift moves finely", 0, 0.5, {-20.0f}, true, 0.52},
        {"clamped at 1", 0, 0.9, {-100.0f}, false, 1.0},
        {"clamped at 0", 0, 0.1, {100.0f}, false, 0.0},
        {"5 steps, 20 pixels snap back", 5, 0.5, {-20.0f}, false, 0.5},
        {"5 steps, 25 pixels reach 0.75", 5, 0.5, {-20.0f, -25.0f}, false, 0.75},
        {"5 steps, 25 pixels at once", 5, 0.5, {-25.0f}, false, 0.75},
        {"3 steps, a half goes up", 3, 0.5, {50.0f}, false, 0.5},
        {"3 steps, below the half", 3, 0.5, {51.0f}, false, 0.0},
        {"one step takes 0", 1, 0.5, {-60.0f}, false, 0.0},
    };
    for (const auto& drag : table)
    {
        m_knob.setSteps(drag.steps);
        m_knob.setValue(drag.start);
        MouseDriver mouse(m_knob);
        mouse.press(pressPoint);
        for (const auto offset : drag.offsets)
            mouse.dragTo(pressPoint.translated(0.0f, offset),
                         drag.shift ? juce::ModifierKeys(juce::ModifierKeys::shiftModifier) : juce::ModifierKeys());
        mouse.release(pressPoint.translated(0.0f, drag.offsets.back()));
        EXPECT_NEAR(m_knob.getValue(), drag.expected, 1e-9) << drag.name;
    }
}

TEST_F(VxRotaryKnobTest, TheCallbackDecidesTheValueAndHearsTheRelease)
{
    m_knob.m_change_callback = [this](double value, bool final) {
        m_calls.emplace_back(value, final);
        return final ? 0.25 : 2.0;
    };
    MouseDriver mouse(m_knob);
    mouse.press(pressPoint);
    mouse.dragTo(pressPoint.translated(0.0f, -10.0f));
    EXPECT_EQ(m_knob.getValue(), 1.0) << "the callback's answer is clamped";
    mouse.release(pressPoint.translated(0.0f, -10.0f));
    EXPECT_EQ(m_knob.getValue(), 0.25);
    ASSERT_EQ(m_calls.size(), 2u);
    EXPECT_NEAR(m_calls[0].first, 0.55, 1e-9);
    EXPECT_FALSE(m_calls[0].second);
    // The release proposes the 1.0 now held after clamping, not the 0.55 the drag proposed.
    EXPECT_EQ(m_calls[1], std::make_pair(1.0, true));
}

TEST_F(VxRotaryKnobTest, AReleaseAtThePressHeightDoesNothing)
{
    recordCalls();
    m_knob.setValue(0.3);
    MouseDriver mouse(m_knob);
    mouse.press(pressPoint);
    // Only the vertical distance counts, so a sideways drag brings no call, not even the final one
    // at the release.
    mouse.dragTo(pressPoint.translated(15.0f, 0.0f));
    mouse.release(pressPoint.translated(15.0f, 0.0f));
    EXPECT_EQ(m_knob.getValue(), 0.3);
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(VxRotaryKnobTest, ADoubleClickRestoresTheDefault)
{
    m_knob.setDefaultValue(0.8);
    m_knob.setValue(0.1);
    {
        MouseDriver mouse(m_knob);
        mouse.doubleClick(pressPoint);
    }
    EXPECT_EQ(m_knob.getValue(), 0.8) << "without a callback";

    recordCalls();
    m_knob.setValue(0.1);
    MouseDriver mouse(m_knob);
    mouse.doubleClick(pressPoint);
    EXPECT_EQ(m_knob.getValue(), 0.8);
    // A single final call: neither setValue nor the presses within the double click ask the
    // callback.
    EXPECT_THAT(m_calls, testing::ElementsAre(std::make_pair(0.8, true)));
}

TEST_F(VxRotaryKnobTest, ADisabledKnobIgnoresTheMouse)
{
    recordCalls();
    m_knob.setEnabled(false);
    MouseDriver mouse(m_knob);
    mouse.press(pressPoint);
    mouse.dragTo(pressPoint.translated(0.0f, -40.0f));
    mouse.release(pressPoint.translated(0.0f, -40.0f));
    mouse.doubleClick(pressPoint);
    EXPECT_EQ(m_knob.getValue(), 0.5);
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(VxRotaryKnobTest, SettersClampAndNegativeStepsAreContinuous)
{
    m_knob.setValue(1.5);
    EXPECT_EQ(m_knob.getValue(), 1.0);
    m_knob.setDefaultValue(-0.5);
    EXPECT_EQ(m_knob.getDefaultValue(), 0.0);
    m_knob.setSteps(-3);
    EXPECT_EQ(m_knob.getSteps(), 0);
}

// The pointer sweeps ±135°: at 0 it points down-left, at 1 down-right, at 0.5 straight up.
TEST_F(VxRotaryKnobTest, ThePointerShowsTheValue)
{
    using VX::UI::Style::VxColourId;
    m_knob.setSize(60, 60);
    const auto accent = argb(VxColourId::Accent);
    // 24 × sin 135° is about 17, so at 0 the pointer's middle is at (30 - 17, 30 + 17) = (13, 47),
    // and at 1 it is mirrored to (47, 47).
    struct PointerCase
    {
        double value;
        juce::Point<int> tip;
    };
    // The pointer's middle sits 24 pixels from the centre (30, 30).
    const PointerCase table[] = {{0.5, {30, 6}}, {0.0, {13, 47}}, {1.0, {47, 47}}};
    for (const auto& pointer : table)
    {
        m_knob.setValue(pointer.value);
        const auto snapshot = m_knob.createComponentSnapshot(m_knob.getLocalBounds());
        EXPECT_EQ(Quorvin::Test::pixelOf(snapshot, pointer.tip.x, pointer.tip.y), accent) << pointer.value;
        // (30, 45) lies straight below the centre, in the gap the sweep leaves out, so the plain
        // fill shows there in each case.
        EXPECT_EQ(Quorvin::Test::pixelOf(snapshot, 30, 45), argb(VxColourId::FrameFill)) << pointer.value;
    }
    // Disabling shuts out the mouse but not setValue: the pointer still moves up to (30, 6), now
    // in the neutral colour.
    m_knob.setEnabled(false);
    m_knob.setValue(0.5);
    EXPECT_EQ(Quorvin::Test::pixelOf(m_knob.createComponentSnapshot(m_knob.getLocalBounds()), 30, 6),
              argb(VxColourId::Neutral));
}
} // namespace
