#include "UserInterface/StyledComponentFixture.h"

#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "UserInterface/Controls/VxParameterLabel.h"
#include "UserInterface/Controls/VxSpinner.h"
#include "UserInterface/Controls/VxValueLabel.h"

#include "Support/PumpMessages.h"
#include "UserInterface/Common/UserInterfaceTestSupport.h"

#include <gmock/gmock.h>

#include <chrono>
#include <functional>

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

// A focusable stand-in for a list or a button: it keeps the keys it is given.
class KeysTaker : public juce::Component
{
public:
    KeysTaker() { setWantsKeyboardFocus(true); }
};

// Controls of a window in focus order: a control before the list, a list holding a label it opens, a label that
// takes the keys itself (as the time display) and a control after them.
struct InlineEditorWindow
{
    InlineEditorWindow()
    {
        area.setSize(300, 200);
        // Tab moves within it, as within a window's content.
        area.setFocusContainerType(juce::Component::FocusContainerType::keyboardFocusContainer);
        for (auto* part : std::initializer_list<juce::Component*>{&before, &list, &selfHolding, &after})
            area.addAndMakeVisible(part);
        list.addAndMakeVisible(inList);
        before.setBounds(0, 0, 300, 20);
        list.setBounds(0, 30, 300, 60);
        inList.setBounds(10, 10, 200, 20);
        selfHolding.setBounds(0, 100, 300, 20);
        after.setBounds(0, 130, 300, 20);
        selfHolding.setEditable(false, true, false);
        selfHolding.setWantsKeyboardFocus(true);
        inList.setText("in the list", juce::dontSendNotification);
        selfHolding.setText("00:00.000", juce::dontSendNotification);
    }

    juce::Component area;
    KeysTaker before;
    KeysTaker list;
    VX::UI::VxValueLabel inList;
    VX::UI::VxValueLabel selfHolding;
    KeysTaker after;
};

bool pumpUntilFocused(juce::Component& component)
{
    return Quorvin::Test::pumpMessagesUntil([&] {
        if (!component.hasKeyboardFocus(false))
            component.grabKeyboardFocus();
        return component.hasKeyboardFocus(false);
    }, std::chrono::seconds(30));
}

std::string focusedName(const InlineEditorWindow& window)
{
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const std::pair<const juce::Component*, const char*> names[] = {
        {&window.before, "before"}, {&window.list, "list"}, {&window.inList, "label in the list"},
        {&window.selfHolding, "label taking keys"}, {&window.after, "after"}, {&window.area, "window"}};
    for (const auto& [component, name] : names)
        if (focused == component)
            return name;
    return focused == nullptr ? "nothing" : "another component";
}

// However an inline editor closes, the keys go back to the control it was opened from (the list around the label,
// or the label that takes keys itself), or on to where a click or Tab took them.
TEST_F(VxLabelWidgetsTest, AClosingValueLabelEditorGivesTheKeysBackToItsControl)
{
    InlineEditorWindow window;
    Quorvin::Test::MouseDriver mouse(window.area);
    auto& peer = *window.area.getPeer();
    const auto press = [&](int key) { return [&peer, key] { peer.handleKeyPress(juce::KeyPress(key)); }; };
    struct Closing
    {
        const char* name;
        std::function<void()> close;
        // Where the keys go: null for the control that opened the editor, or the next one after it for Tab.
        juce::Component* goesTo;
    };
    const Closing closings[] = {
        {"Return", press(juce::KeyPress::returnKey), nullptr},
        {"Escape", press(juce::KeyPress::escapeKey), nullptr},
        {"Tab", press(juce::KeyPress::tabKey), nullptr},
        {"a click on another control", [&] { mouse.click({150.0f, 140.0f}); }, &window.after},
        {"a click where no control is", [&] { mouse.click({290.0f, 180.0f}); }, nullptr},
    };
    const std::pair<VX::UI::VxValueLabel*, juce::Component*> editors[] = {{&window.inList, &window.list},
                                                                          {&window.selfHolding, &window.selfHolding}};
    for (const auto& [label, opener] : editors)
    {
        for (const auto& closing : closings)
        {
            SCOPED_TRACE(label->getText().toStdString() + ", closed by " + closing.name);
            ASSERT_TRUE(pumpUntilFocused(*opener));
            label->showEditor();
            ASSERT_NE(label->getCurrentTextEditor(), nullptr);
            ASSERT_TRUE(label->getCurrentTextEditor()->hasKeyboardFocus(false));
            closing.close();
            EXPECT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());
            EXPECT_FALSE(label->isBeingEdited());
            auto* expected = closing.goesTo != nullptr ? closing.goesTo : opener;
            if (std::string(closing.name) == "Tab")
                expected = juce::KeyboardFocusTraverser().getNextComponent(opener);
            ASSERT_NE(expected, nullptr);
            EXPECT_TRUE(expected->hasKeyboardFocus(false)) << "the keys are with " << focusedName(window);
            if (label->isBeingEdited())
                label->hideEditor(true);
        }
    }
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
