/*
 * Builds control groups, lets them lay out their controls, and compares the resulting bounds. A
 * test gives a group only its width; the height grows from the title row and the controls added,
 * so the expected numbers follow from the order and sizes passed to addControl. The switchable
 * group is also clicked, to follow a change from the switch into the bound project value and the
 * changes heard by the fixture.
 */
#include "UserInterface/Controls/BoundControlFixture.h"

#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "UserInterface/Controls/VxControlGroup.h"
#include "UserInterface/Controls/VxRadioControl.h"
#include "UserInterface/Controls/VxSwitchableControlGroup.h"

#include <vector>

namespace
{
using Quorvin::Test::BoundControlFixture;
using Quorvin::Test::HeardChange;
using Quorvin::Test::MouseDriver;
using VX::Data::ItemId;

using ControlGroupTest = BoundControlFixture;

std::vector<juce::Rectangle<int>> boundsOfControls(const VX::UI::VxControlGroup& group)
{
    std::vector<juce::Rectangle<int>> bounds;
    for (int i = 0; i < group.getNumControls(); ++i)
        bounds.push_back(group.getControl(i)->getBounds());
    return bounds;
}

TEST_F(ControlGroupTest, AColumnStacksTheControlsBelowTheTitle)
{
    VX::UI::VxControlGroup group;
    group.setTitle("Output");
    group.setSize(300, 0);
    // Sizes of 0 and below fall back to a row height of 35, while 50 is taken as it is.
    for (const auto size : {0, 50, -3})
        group.addControl(new juce::Component, size);
    EXPECT_EQ(group.getTitleLabel().getText(), "Output");
    EXPECT_EQ(group.getTitleLabel().getBounds(), juce::Rectangle<int>(0, 0, 300, 25));
    // The title's 25 and a gap of 10 put the first control at 35. The next ones follow at 35 + 35
    // = 70 and 70 + 50 = 120, and the last ends at 155, the group's height.
    EXPECT_EQ(boundsOfControls(group), (std::vector<juce::Rectangle<int>>{
                                           {0, 35, 300, 35}, {0, 70, 300, 50}, {0, 120, 300, 35}}));
    EXPECT_EQ(group.getHeight(), 155);
    EXPECT_TRUE(group.getControl(1)->isVisible());
    EXPECT_EQ(group.getControl(1)->getParentComponent(), &group);

    // A SafePointer turns null when its component is deleted, so it must be taken before
    // clearControls.
    juce::Component::SafePointer<juce::Component> first(group.getControl(0));
    group.clearControls();
    EXPECT_EQ(group.getNumControls(), 0);
    EXPECT_EQ(first.getComponent(), nullptr) << "the group deletes its controls";
    group.addControl(new juce::Component, 0);
    EXPECT_EQ(group.getHeight(), 70) << "the old sizes are gone";
}

// Controls with a size take it as their width; the others size themselves. The spare width is spread between
// the controls, so the last one ends at the right edge.
TEST_F(ControlGroupTest, ARowSpreadsItsControlsAcrossTheWidth)
{
    VX::Data::VxProjectDataEnum<VX::Data::VxDisplayUnits> units(ItemId::DisplayUnits);
    units.setPool({VX::Data::VxDisplayUnits::Metric, VX::Data::VxDisplayUnits::Imperial},
                  VX::Data::VxDisplayUnits::Metric);
    VX::UI::VxControlGroup single;
    single.setHorizontal(true);
    single.setSize(300, 0);
    single.addControl(new juce::Component, 120);
    EXPECT_EQ(boundsOfControls(single), (std::vector<juce::Rectangle<int>>{{0, 35, 120, 35}}));
    EXPECT_EQ(single.getHeight(), 70);

    VX::UI::VxControlGroup row;
    row.setHorizontal(true);
    row.setSize(400, 0);
    row.addControl(new juce::Component, 100);
    // The group deletes the radio control, which is bound to units, so units is declared first and
    // outlives the row.
    auto* radio = new VX::UI::VxRadioControl<decltype(units)>(units);
    row.addControl(radio, 0);
    // Read back because the radio control sizes itself. With a width of 150, the spare 400 - 100 -
    // 150 = 150 becomes the gap and the control starts at 250.
    const auto radioWidth = radio->getWidth();
    ASSERT_GT(radioWidth, 0);
    EXPECT_EQ(boundsOfControls(row),
              (std::vector<juce::Rectangle<int>>{{0, 35, 100, 35}, {400 - radioWidth, 35, radioWidth, 35}}));
    EXPECT_EQ(row.getHeight(), 70);
}

TEST_F(ControlGroupTest, ASwitchableGroupCarriesItsSwitchInTheTitleRow)
{
    VX::Data::VxProjectDataBool enabled(ItemId::EffectEnabled, false);
    VX::UI::VxSwitchableControlGroup group(enabled);
    group.setTitle("High pass");
    group.setSize(300, 0);
    group.addControl(new juce::Component, 0);
    auto& control = group.getSwitchControl();
    EXPECT_EQ(control.getBounds(), juce::Rectangle<int>(0, 0, 300, 25));
    const auto* nameLabel = dynamic_cast<juce::Label*>(control.getChildComponent(0));
    ASSERT_NE(nameLabel, nullptr);
    EXPECT_TRUE(nameLabel->getText().isEmpty());
    EXPECT_EQ(control.getSwitchButton().getBounds(), juce::Rectangle<int>(279, 0, 21, 25));

    MouseDriver mouse(group);
    // The button's bounds are relative to the switch control. They serve as group coordinates here
    // only because that control sits at (0, 0).
    mouse.click(control.getSwitchButton().getBounds().getCentre().toFloat());
    EXPECT_TRUE(enabled.get());
    EXPECT_EQ(heard(), std::vector<HeardChange>{userChange(ItemId::EffectEnabled)});
}

// The separator runs 2 pixels above the title's bottom edge across the whole group.
TEST_F(ControlGroupTest, TheSeparatorLiesUnderTheTitle)
{
    VX::UI::VxControlGroup group;
    group.setSize(200, 0);
    group.addControl(new juce::Component, 0);
    const auto snapshot = group.createComponentSnapshot(group.getLocalBounds());
    const auto fill = argb(VX::UI::Style::VxColourId::FrameFill);
    EXPECT_EQ(Quorvin::Test::pixelOf(snapshot, 0, 23), fill);
    EXPECT_EQ(Quorvin::Test::pixelOf(snapshot, 199, 23), fill);
    // y 30 is in the gap between the title, which ends at 25, and the first control at 35.
    EXPECT_NE(Quorvin::Test::pixelOf(snapshot, 100, 30), fill);
}
} // namespace
