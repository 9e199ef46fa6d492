#include "UserInterface/StyledComponentFixture.h"

#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "UserInterface/Controls/VxParameterLabel.h"
#include "UserInterface/Controls/VxSpinner.h"
#include "UserInterface/Controls/VxValueLabel.h"

#include <gmock/gmock.h>

namespace
{
using Quorvin::Test::pixelOf;
using VX::UI::Style::VxColourId;
using VX::UI::Style::VxFontId;

using VxLabelWidgetsTest = Quorvin::Test::StyledComponentFixture;

// Records whether a label announced a change of its text.
class TextChangeCounter : public juce::Label::Listener
{
public:
    void labelTextChanged(juce::Label*) override { ++changes; }
    int changes = 0;
};

TEST_F(VxLabelWidgetsTest, AParameterLabelPutsTheValueBeforeTheUnit)
{
    VX::UI::VxParameterLabel label;
    auto& value = label.getValueLabel();
    auto& unit = label.getUnitLabel();
    EXPECT_EQ(value.getText(), "--");
    EXPECT_EQ(value.getFont(), style().getFont(VxFontId::Label));
    EXPECT_EQ(value.findColour(juce::Label::textColourId).getARGB(), argb(VxColourId::AccentSecondary));
    EXPECT_EQ(unit.findColour(juce::Label::textColourId).getARGB(), argb(VxColourId::TextBright));
    EXPECT_EQ(label.getNameLabel().getFont(), style().getFont(VxFontId::Small));

    struct LayoutCase
    {
        int unitWidth;
        juce::Rectangle<int> unit;
        juce::Rectangle<int> value;
    };
    const LayoutCase table[] = {{0, {177, 0, 23, 20}, {0, 0, 172, 20}}, {40, {160, 0, 40, 20}, {0, 0, 155, 20}}};
    for (const auto& layout : table)
    {
        label.setUnitLabelWidth(layout.unitWidth);
        label.setSize(200, 20);
        EXPECT_EQ(unit.getBounds(), layout.unit) << layout.unitWidth;
        EXPECT_EQ(value.getBounds(), layout.value) << layout.unitWidth;
        EXPECT_EQ(label.getNameLabel().getBounds(), juce::Rectangle<int>(200, 20)) << layout.unitWidth;
    }

    TextChangeCounter counter;
    value.addListener(&counter);
    label.setValueText("12.5");
    value.removeListener(&counter);
    EXPECT_EQ(value.getText(), "12.5");
    EXPECT_EQ(counter.changes, 0);
}

TEST_F(VxLabelWidgetsTest, AValueLabelStartsEmpty)
{
    const VX::UI::VxValueLabel label;
    EXPECT_TRUE(label.getName().isEmpty());
    EXPECT_TRUE(label.getText().isEmpty());
}

// The spinner dims what lies beneath it and centres a 40 × 40 spinning bar with its text below.
TEST_F(VxLabelWidgetsTest, ASpinnerCentresItsBarAndDimsTheArea)
{
    VX::Lifecycle::VxComponent_MessageHandler messages;
    VX::Lifecycle::VxComponent_TextTranslationHandler translation;
    messages.create();
    translation.create();
    {
        VX::UI::VxSpinner spinner;
        spinner.setSize(200, 150);
        ASSERT_EQ(spinner.getNumChildComponents(), 2);
        auto* bar = dynamic_cast<juce::ProgressBar*>(spinner.getChildComponent(0));
        auto* label = dynamic_cast<juce::Label*>(spinner.getChildComponent(1));
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(bar->getBounds(), juce::Rectangle<int>(80, 55, 40, 40));
        EXPECT_EQ(label->getBounds().getPosition(), juce::Point<int>(3, 100));
        EXPECT_EQ(label->getWidth(), 200);
        EXPECT_EQ(label->getText(), VX::Resources::translateText("TextIdMainStatusUpdating"));
        EXPECT_FALSE(label->getText().isEmpty());

        const auto snapshot = spinner.createComponentSnapshot(spinner.getLocalBounds());
        EXPECT_EQ(snapshot.getPixelAt(5, 5).getAlpha(), 0x40);
        EXPECT_EQ(snapshot.getPixelAt(5, 5).getBrightness(), 0.0f);

        // JUCE's bar runs its timer whenever it is visible itself: it is visible only with the spinner.
        EXPECT_FALSE(bar->isVisible());
        spinner.setVisible(true);
        EXPECT_TRUE(bar->isVisible());
        spinner.setVisible(false);
        EXPECT_FALSE(bar->isVisible());
    }
    translation.destroy();
    messages.destroy();
}
} // namespace
