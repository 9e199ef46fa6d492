// The option list: tick states that live in the model, survive every rebuild of the rows and ignore the list's own
// row selection.

#include "UserInterface/StyledComponentFixture.h"
#include "UserInterface/Windows/TestDialog/OptionListBoxModel.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace OptionListBoxTestCases
{
using VX::UI::OptionListBoxItem;
using VX::UI::OptionListBoxModel;
namespace
{
// Used for the list's row height and for the click positions, so the two cannot drift apart.
constexpr int optionRowHeight = 24;

// Turns the JUCE array into a vector that can be compared and printed in one expectation.
std::vector<bool> flagsOf(const juce::Array<bool>& states)
{
    return std::vector<bool>(states.begin(), states.end());
}

// Builds the expected states: onlyTicked(11, {1, 9}) gives eleven flags with the second and tenth
// set. Rows are not range-checked, so each must lie between 0 and count - 1.
std::vector<bool> onlyTicked(int count, std::vector<int> rows)
{
    std::vector<bool> flags(static_cast<std::size_t>(count), false);
    for (const int row : rows)
        flags[static_cast<std::size_t>(row)] = true;
    return flags;
}

// Eleven options in a list that shows them all, hosted in a window that receives mouse input.
class OptionListBoxTest : public Quorvin::Test::StyledComponentFixture
{
protected:
    OptionListBoxTest()
    {
        for (int row = 0; row < 11; ++row)
            m_texts.add("Option " + juce::String(row));
        // The options are in place before the list gets the model, so the list finds eleven rows
        // from the start. Its height of 11 * 24 = 264 then shows them without scrolling.
        m_model.setOptions(m_texts);
        m_model.m_on_focus = [this] { ++m_focus_calls; };
        m_list.setModel(&m_model);
        m_list.setRowHeight(optionRowHeight);
        m_list.setBounds(0, 0, 190, 11 * optionRowHeight);
        m_driver = std::make_unique<Quorvin::Test::MouseDriver>(m_list);
    }
    ~OptionListBoxTest() override { m_driver.reset(); }

    // Row 2 gives y = 2 * 24 + 12 = 60. The position holds while the list is scrolled to its top.
    juce::Point<float> rowCentre(int row) const
    {
        return {20.0f, static_cast<float>(row * optionRowHeight + optionRowHeight / 2)};
    }
    // Null when the list has no component for the row, for instance when the row is scrolled out
    // of a short list.
    OptionListBoxItem* itemOf(int row)
    {
        return dynamic_cast<OptionListBoxItem*>(m_list.getComponentForRowNumber(row));
    }
    std::vector<OptionListBoxItem*> visitedItems()
    {
        std::vector<OptionListBoxItem*> items;
        m_model.forEachItem([&items](OptionListBoxItem* item) { items.push_back(item); });
        return items;
    }

    juce::StringArray m_texts;
    juce::ListBox m_list;
    OptionListBoxModel m_model;
    int m_focus_calls = 0;
    std::unique_ptr<Quorvin::Test::MouseDriver> m_driver;
};

TEST_F(OptionListBoxTest, NewOptionsStartUntickedAndEveryRowShowsItsText)
{
    EXPECT_EQ(m_model.getNumRows(), 11);
    EXPECT_EQ(flagsOf(m_model.getOptionStates()), std::vector<bool>(11, false));
    for (int row = 0; row < 11; ++row)
    {
        auto* item = itemOf(row);
        ASSERT_NE(item, nullptr) << row;
        EXPECT_EQ(item->getButton().getButtonText(), m_texts[row]);
        EXPECT_EQ(item->getButton().getTitle(), m_texts[row]);
        EXPECT_EQ(item->getButton().getBounds(), item->getLocalBounds());
    }

    // A slot below the last option gets an empty, unticked item; new options untick everything again.
    std::unique_ptr<juce::Component> beyond(m_model.refreshComponentForRow(14, false, nullptr));
    // The unique_ptr owns the item because the model was asked directly, without the list that
    // would otherwise take it over.
    auto* beyondItem = dynamic_cast<OptionListBoxItem*>(beyond.get());
    ASSERT_NE(beyondItem, nullptr);
    EXPECT_TRUE(beyondItem->getButton().getButtonText().isEmpty());
    EXPECT_FALSE(beyondItem->getButton().getToggleState());
    // Row 14 has no state to write to: ticking its item must neither fail nor add a flag to the
    // eleven.
    beyondItem->setSelected(true);
    EXPECT_EQ(flagsOf(m_model.getOptionStates()), std::vector<bool>(11, false));

    itemOf(4)->setSelected(true);
    // The fifth option was ticked just before, so the three clear flags show that the old states
    // are discarded, not cut to the new length.
    m_model.setOptions({"A", "B", "C"});
    EXPECT_EQ(flagsOf(m_model.getOptionStates()), std::vector<bool>(3, false));
}

TEST_F(OptionListBoxTest, AClickTicksAndUnticksItsOptionAndTellsTheListItHasTheFocus)
{
    m_driver->click(rowCentre(2));
    EXPECT_EQ(flagsOf(m_model.getOptionStates()), onlyTicked(11, {2}));
    EXPECT_EQ(m_focus_calls, 1);
    EXPECT_TRUE(itemOf(2)->getButton().getToggleState());

    m_driver->click(rowCentre(2));
    EXPECT_EQ(flagsOf(m_model.getOptionStates()), std::vector<bool>(11, false));

    m_driver->click(rowCentre(7));
    EXPECT_EQ(flagsOf(m_model.getOptionStates()), onlyTicked(11, {7}));
    // Three clicks but two calls: the second click on row 2 finds the focus already there, while
    // row 7 takes it anew.
    EXPECT_EQ(m_focus_calls, 2);
}

TEST_F(OptionListBoxTest, EveryItemCanBeSetAtOnce)
{
    EXPECT_EQ(visitedItems().size(), 11u);
    // Setting a tick through the item must reach the model's state as well as the button, so both
    // are checked.
    m_model.forEachItem([](OptionListBoxItem* item) { item->setSelected(true); });
    EXPECT_EQ(flagsOf(m_model.getOptionStates()), std::vector<bool>(11, true));
    for (int row = 0; row < 11; ++row)
        EXPECT_TRUE(itemOf(row)->getButton().getToggleState()) << row;

    m_model.forEachItem([](OptionListBoxItem* item) { item->setSelected(false); });
    EXPECT_EQ(flagsOf(m_model.getOptionStates()), std::vector<bool>(11, false));
}

TEST_F(OptionListBoxTest, RebuiltRowsShowTheStoredTicksAndTheRowSelectionChangesNone)
{
    m_driver->click(rowCentre(1));
    itemOf(9)->setSelected(true);
    const juce::Component::SafePointer<OptionListBoxItem> before(itemOf(1));

    m_list.updateContent();
    m_list.selectRow(3);
    m_list.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    m_list.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    // The selection moves from 3 by two down keys to 5. This is the list's own selection, which
    // must leave the ticks alone.
    EXPECT_EQ(m_list.getSelectedRow(), 5);
    m_list.setSize(190, 3 * optionRowHeight);
    // Going to the last row and back in a list three rows high makes it give up and refill its row
    // slots.
    m_list.scrollToEnsureRowIsOnscreen(10);
    m_list.scrollToEnsureRowIsOnscreen(0);

    // The old item is gone, so the tick that row 1 shows next can come from the model's state
    // alone.
    EXPECT_EQ(before.getComponent(), nullptr);
    EXPECT_TRUE(itemOf(1)->getButton().getToggleState());
    EXPECT_FALSE(itemOf(2)->getButton().getToggleState());
    EXPECT_EQ(flagsOf(m_model.getOptionStates()), onlyTicked(11, {1, 9}));
}

TEST_F(OptionListBoxTest, ItemsTheListDeletedAreSkipped)
{
    // A list three rows high keeps only a few row slots: the items of the other rows are gone.
    m_list.setSize(190, 3 * optionRowHeight);
    m_list.updateContent();
    const auto items = visitedItems();
    ASSERT_FALSE(items.empty());
    EXPECT_LT(items.size(), 11u);
    for (auto* item : items)
    {
        // Each visited item must still be the one the list holds for that row; a deleted or
        // replaced item would differ.
        EXPECT_EQ(itemOf(item->getRow()), item);
        item->setSelected(true);
    }
    const auto states = flagsOf(m_model.getOptionStates());
    // As many ticks as visited items means that each item set a row of its own and that rows
    // without an item stayed clear.
    EXPECT_EQ(std::count(states.begin(), states.end(), true), static_cast<std::ptrdiff_t>(items.size()));
}
} // namespace
} // namespace OptionListBoxTestCases
