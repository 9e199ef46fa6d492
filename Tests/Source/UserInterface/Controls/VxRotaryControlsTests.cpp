/*
 * Checks how rotary controls tie a project data item to a knob, a value label and a unit label.
 * Edits enter through the label's text editor or as mouse input on the knob, and the tests compare
 * the stored value, the knob's position from 0 to 1, the shown text and the changes heard.
 * Dragging alters the item without a heard change, while the release after it, a double click or a
 * typed number is heard once. The items are created before the controls bound to them and outlive
 * them.
 */
#include "UserInterface/Controls/BoundControlFixture.h"

#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"

#include "UserInterface/Controls/VxRotaryControl.h"
#include "UserInterface/Controls/VxSteppedRotaryControl.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using Quorvin::Test::BoundControlFixture;
using Quorvin::Test::CountingControlListener;
using Quorvin::Test::HeardChange;
using Quorvin::Test::MouseDriver;
using VX::Data::ItemId;
namespace Units = VX::Util::Units;

// Types the text into the value label's editor and closes it, as a user does.
void typeInto(juce::Label& label, const juce::String& text)
{
    label.showEditor();
    ASSERT_NE(label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText(text, false);
    // False commits the typed text to the label; true would discard it and the item would keep its
    // old value.
    label.hideEditor(false);
}

juce::Point<float> knobCentreIn(VX::UI::VxRotaryControlBase& control)
{
    // Bounds are relative to the parent, so the point fits a mouse driver on the control while the
    // knob is its direct child. Size the control first, since its layout places the knob.
    return control.getKnob().getBounds().getCentre().toFloat();
}

class RotaryControlTest : public BoundControlFixture
{
protected:
    RotaryControlTest()
    {
        m_level.setRangeAndInitialValue(Units::decibel_t(0.0), Units::decibel_t(24.0), Units::decibel_t(12.0));
        m_zoom.setRangeAndInitialValue(20, 200, 100);
        m_pool.setPool({Units::decibel_t(0.0), Units::decibel_t(3.0), Units::decibel_t(6.0), Units::decibel_t(9.0)},
                       Units::decibel_t(3.0));
    }

    VX::Data::VxProjectDataDecibelRange m_level{ItemId::AudioGain};
    VX::Data::VxProjectDataIntRange m_zoom{ItemId::ScopeViewRulerZoomFactor};
    VX::Data::VxProjectDataDecibelPool m_pool{ItemId::FilterSlope};
    CountingControlListener m_listener;
};

TEST_F(RotaryControlTest, ConstructionPlacesTheKnobAndShowsValueAndUnit)
{
    // The numbers after the item are the decimals shown, the value label's width and the unit
    // label's width; a width of 0 takes the default, here 30 and 23.
    VX::UI::VxRotaryControl<VX::Data::VxProjectDataDecibelRange> level(m_level, 1, 0, 0);
    level.setSize(300, 35);
    EXPECT_DOUBLE_EQ(level.getKnob().getValue(), 0.5);
    EXPECT_DOUBLE_EQ(level.getKnob().getDefaultValue(), 0.5);
    EXPECT_EQ(level.getKnob().getSteps(), 0);
    EXPECT_EQ(level.getValueLabel().getText(), "12.0");
    EXPECT_EQ(level.getUnitLabel().getText(), "dB");
    EXPECT_EQ(level.getValueLabel().findColour(juce::Label::textColourId).getARGB(),
              argb(VX::UI::Style::VxColourId::Accent));
    // The row is laid out from the right: the unit takes 277 to 300, a gap of 5 follows, the value
    // takes 242 to 272 and the 21 pixels of the knob end where it starts. The knob is centred
    // vertically: (35 - 21) / 2 = 7.
    EXPECT_EQ(level.getUnitLabel().getBounds(), juce::Rectangle<int>(277, 0, 23, 35));
    EXPECT_EQ(level.getValueLabel().getBounds(), juce::Rectangle<int>(242, 0, 30, 35));
    EXPECT_EQ(level.getKnob().getBounds(), juce::Rectangle<int>(221, 7, 21, 21));

    level.setUnitText("dB/oct");
    EXPECT_EQ(level.getUnitLabel().getText(), "dB/oct");

    VX::UI::VxRotaryControl<VX::Data::VxProjectDataIntRange> zoom(m_zoom, 0, 40, 10);
    zoom.setSize(300, 35);
    EXPECT_NEAR(zoom.getKnob().getValue(), 80.0 / 180.0, 1e-12);
    EXPECT_EQ(zoom.getValueLabel().getText(), "100");
    EXPECT_EQ(zoom.getUnitLabel().getText(), "");
    // With a unit width of 10 and the same gap of 5, the value label ends at 285 and starts 40
    // before it.
    EXPECT_EQ(zoom.getValueLabel().getBounds(), juce::Rectangle<int>(245, 0, 40, 35));

    VX::Data::VxProjectDataHertzRange frequency(ItemId::Frequency);
    frequency.setRangeAndInitialValue(Units::hertz_t(20.0), Units::hertz_t(20000.0), Units::hertz_t(1000.0));
    VX::UI::VxRotaryControl<VX::Data::VxProjectDataHertzRange> frequencyControl(frequency, 0, 0, 0);
    EXPECT_EQ(frequencyControl.getUnitLabel().getText(), "Hz");
    EXPECT_EQ(frequencyControl.getValueLabel().getText(), "1000");

    VX::UI::VxSteppedRotaryControl<VX::Data::VxProjectDataDecibelPool> slope(m_pool, 0, 0, 0);
    // A stepped control gives its knob one step per pool value, while a ranged control leaves the
    // steps at 0, which is continuous.
    EXPECT_EQ(slope.getKnob().getSteps(), 4);
    EXPECT_NEAR(slope.getKnob().getValue(), 1.0 / 3.0, 1e-12);
    EXPECT_EQ(slope.getValueLabel().getText(), "3");
    EXPECT_TRUE(heard().empty());
}

// A typed number is read from the front of the text; a number outside the range is clamped to it.
TEST_F(RotaryControlTest, TypedTextIsReadAsANumberAndClamped)
{
    struct TypedCase
    {
        const char* text;
        int stored;
        const char* shown;
    };
    // Text without a number reads as 0, so "abc" ends at the minimum of 20 just as "-5" does. In
    // "110.4 %" the reading stops after the number and the integer item holds 110. The knob
    // follows the stored value, not the typed one: 250 becomes 200, position 1.
    const TypedCase table[] = {{"abc", 20, "20"}, {"250", 200, "200"}, {"75", 75, "75"}, {"-5", 20, "20"},
                               {"110.4 %", 110, "110"}};
    VX::UI::VxRotaryControl<VX::Data::VxProjectDataIntRange> zoom(m_zoom, 0, 0, 0);
    zoom.addListener(&m_listener);
    for (const auto& typed : table)
    {
        forgetHeard();
        m_listener.m_calls.clear();
        typeInto(zoom.getValueLabel(), typed.text);
        EXPECT_EQ(m_zoom.get(), typed.stored) << typed.text;
        EXPECT_EQ(zoom.getValueLabel().getText(), typed.shown) << typed.text;
        EXPECT_NEAR(zoom.getKnob().getValue(), (typed.stored - 20) / 180.0, 1e-9) << typed.text;
        // One change is heard even where clamping altered the number, and none is added when the
        // label is rewritten.
        EXPECT_EQ(heard(), std::vector<HeardChange>{userChange(ItemId::ScopeViewRulerZoomFactor)}) << typed.text;
        EXPECT_EQ(m_listener.m_calls, std::vector<juce::Component*>{&zoom}) << typed.text;
    }

    VX::UI::VxRotaryControl<VX::Data::VxProjectDataDecibelRange> level(m_level, 1, 0, 0);
    typeInto(level.getValueLabel(), "12.5 dB");
    EXPECT_DOUBLE_EQ(m_level.get().value(), 12.5);
    EXPECT_DOUBLE_EQ(level.getCachedValue(), 12.5);
    EXPECT_EQ(level.getValueLabel().getText(), "12.5");
}

TEST_F(RotaryControlTest, DraggingWritesSilentlyAndTheReleaseOrADoubleClickWritesOnce)
{
    VX::UI::VxRotaryControl<VX::Data::VxProjectDataDecibelRange> level(m_level, 1, 0, 0);
    level.setSize(300, 35);
    level.addListener(&m_listener);
    MouseDriver mouse(level);
    const auto knob = knobCentreIn(level);

    mouse.press(knob);
    mouse.release(knob);
    EXPECT_TRUE(heard().empty()) << "a press without movement writes nothing";
    EXPECT_TRUE(m_listener.m_calls.empty());

    mouse.press(knob);
    // 200 pixels cover the range, so 20 up add 0.1 to the position: 0.6 of 24 dB is 14.4.
    mouse.dragTo(knob.translated(0.0f, -20.0f));
    EXPECT_NEAR(m_level.get().value(), 14.4, 1e-9);
    EXPECT_EQ(level.getValueLabel().getText(), "14.4");
    EXPECT_TRUE(heard().empty()) << "dragging changes the item silently";
    EXPECT_EQ(m_listener.m_calls.size(), 1u);
    // The release comes at the height of the last drag, so it leaves 14.4 as it is and announces
    // it: the first change heard, but the listener's second call.
    mouse.release(knob.translated(0.0f, -20.0f));
    EXPECT_NEAR(m_level.get().value(), 14.4, 1e-9);
    EXPECT_EQ(heard(), std::vector<HeardChange>{userChange(ItemId::AudioGain)});
    EXPECT_EQ(m_listener.m_calls.size(), 2u);

    forgetHeard();
    mouse.doubleClick(knob);
    EXPECT_DOUBLE_EQ(m_level.get().value(), 12.0);
    EXPECT_DOUBLE_EQ(level.getKnob().getValue(), 0.5);
    EXPECT_EQ(heard(), std::vector<HeardChange>{userChange(ItemId::AudioGain)});
}

// A number the pool lacks becomes the nearest pool value.
TEST_F(RotaryControlTest, SteppedControlTakesPoolValuesOnly)
{
    struct SteppedCase
    {
        const char* text;
        double stored;
        double position;
    };
    // Each text differs from the value shown before it: an edit that keeps the shown text changes nothing.
    const SteppedCase table[] = {{"4", 3.0, 1.0 / 3.0}, {"-1", 0.0, 0.0}, {"6", 6.0, 2.0 / 3.0},
                                 {"9", 9.0, 1.0},       {"8", 9.0, 1.0},  {"abc", 0.0, 0.0}};
    VX::UI::VxSteppedRotaryControl<VX::Data::VxProjectDataDecibelPool> slope(m_pool, 0, 0, 0);
    for (const auto& typed : table)
    {
        forgetHeard();
        typeInto(slope.getValueLabel(), typed.text);
        EXPECT_DOUBLE_EQ(m_pool.get().value(), typed.stored) << typed.text;
        EXPECT_NEAR(slope.getKnob().getValue(), typed.position, 1e-12) << typed.text;
        EXPECT_EQ(slope.getValueLabel().getText(), juce::String(juce::roundToInt(typed.stored))) << typed.text;
        // A change is heard even when the stored value stays the same: 4 falls back to the 3
        // already held, and 8 to the 9 entered before it. The label still has to go from the typed
        // text to the pool value.
        EXPECT_EQ(heard(), std::vector<HeardChange>{userChange(ItemId::FilterSlope)}) << typed.text;
    }

    // From 0 (position 0), 140 pixels up reach two thirds: the third pool value.
    slope.setSize(300, 35);
    MouseDriver mouse(slope);
    const auto knob = knobCentreIn(slope);
    forgetHeard();
    mouse.press(knob);
    mouse.dragTo(knob.translated(0.0f, -140.0f));
    // 0.7 of the three intervals is 2.1, which snaps to index 2.
    EXPECT_DOUBLE_EQ(m_pool.get().value(), 6.0);
    EXPECT_TRUE(heard().empty());
    mouse.release(knob.translated(0.0f, -140.0f));
    EXPECT_EQ(heard(), std::vector<HeardChange>{userChange(ItemId::FilterSlope)});
}

// With one pool value or equal range ends, a position worked out as a share of the span would
// divide by zero, so value and default both sit at 0.
TEST_F(RotaryControlTest, RangesAndPoolsWithoutRoomGivePositionZero)
{
    VX::Data::VxProjectDataDecibelPool single(ItemId::GeneratorLevelLeft);
    single.setPool({Units::decibel_t(5.0)}, Units::decibel_t(5.0));
    VX::UI::VxSteppedRotaryControl<VX::Data::VxProjectDataDecibelPool> stepped(single, 0, 0, 0);
    EXPECT_EQ(stepped.getKnob().getValue(), 0.0);
    EXPECT_EQ(stepped.getKnob().getDefaultValue(), 0.0);
    typeInto(stepped.getValueLabel(), "7");
    EXPECT_DOUBLE_EQ(single.get().value(), 5.0);
    EXPECT_EQ(stepped.getKnob().getValue(), 0.0);

    VX::Data::VxProjectDataDecibelRange flat(ItemId::GeneratorLevelRight);
    flat.setRangeAndInitialValue(Units::decibel_t(5.0), Units::decibel_t(5.0), Units::decibel_t(5.0));
    VX::UI::VxRotaryControl<VX::Data::VxProjectDataDecibelRange> ranged(flat, 0, 0, 0);
    EXPECT_EQ(ranged.getKnob().getValue(), 0.0);
    EXPECT_EQ(ranged.getKnob().getDefaultValue(), 0.0);
    typeInto(ranged.getValueLabel(), "9");
    EXPECT_DOUBLE_EQ(flat.get().value(), 5.0);
    // 0 / 0 would give NaN, which would carry over into anything worked out from the position.
    EXPECT_FALSE(std::isnan(ranged.getKnob().getValue()));
}
} // namespace
