/*
 * Checks how VxLayout places a target against an anchor, with exact integer results for the
 * rectangle form and the component forms. The rectangle tests feed tables of cases through one
 * loop, and each case carries its own name or option value into the failure message. Contradictory
 * options are expected to be reported as failed assertions and the placement still to run, so a
 * recorder takes over the process's assertion handling for as long as it is in scope and keeps the
 * reported texts. Those texts are compared as whole strings with the rule constants defined ahead
 * of the tests.
 */
#include "UserInterface/Common/VxLayout.h"

#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace VX::UI;
using R = juce::Rectangle<int>;

// Collects the expressions of the failed checks while it lives.
class LayoutAssertionRecorder
{
public:
    // The mode is switched in the initialiser list, before the action is pushed. The destructor
    // body pops the action before m_mode is destroyed, so the two are undone in reverse. The
    // pushed lambda holds this, so the recorder must stay where it was built.
    LayoutAssertionRecorder() : m_mode(VX::Util::VxAssertionMode::UserAction)
    {
        VX::Util::VxAssertionControl::pushUserAction(
            [this](VxSourceLocationInfo, const char* expression) { m_expressions.emplace_back(expression); });
    }
    ~LayoutAssertionRecorder() { VX::Util::VxAssertionControl::popUserAction(); }
    const std::vector<std::string>& expressions() const { return m_expressions; }

private:
    VX::Util::VxTemporaryAssertionModeChanger m_mode;
    std::vector<std::string> m_expressions;
};

// The rule constants must match the reported expressions character for character, including
// brackets and spaces. Rewording a condition in the layout code, even to an equivalent one, means
// changing its constant here.
const std::string layoutRuleAttachPairs = "(((options & AttachLeft) == 0) || ((options & AttachRight) == 0)) && "
                                          "(((options & AttachAbove) == 0) || ((options & AttachBelow) == 0))";
const std::string layoutRuleEqualSize =
    "((options & EqualSize) == 0) || (((options & EqualHeight) == 0) && ((options & EqualWidth) == 0))";
const std::string layoutRuleWidth =
    "((options & AlignLeftEdge) == 0) || ((options & AlignRightEdge) == 0) || ((options & EqualWidth) == 0)";
const std::string layoutRuleHeight =
    "((options & AlignTopEdge) == 0) || ((options & AlignBottomEdge) == 0) || ((options & EqualHeight) == 0)";
// One axis only: an attach to the left or right excludes aligning or centring horizontally.
// Combining it with an option of the other axis is allowed, as the AttachAbove | AlignRightEdge
// case shows with its empty list.
const std::string layoutRuleHorizontal =
    "(((options & AttachLeft) == 0) && ((options & AttachRight) == 0)) || (((options & AlignLeftEdge) == 0) && "
    "((options & AlignRightEdge) == 0) && ((options & CenterHorizontally) == 0))";
const std::string layoutRuleVertical =
    "(((options & AttachAbove) == 0) && ((options & AttachBelow) == 0)) || (((options & AlignTopEdge) == 0) && "
    "((options & AlignBottomEdge) == 0) && ((options & CenterVertically) == 0))";
} // namespace

TEST(VxLayoutTest, PlacesRectanglesByTheOptionRules)
{
    struct Case
    {
        const char* name;
        R anchor;
        R target;
        int options;
        float xOffset;
        float yOffset;
        R expected;
    };
    // Offsets push inwards from an aligned edge and outwards from an attached one: right bottom
    // corner gives 400 - 100 - 25 = 275. Fractions are cut off: attach left gives 100 - 20 - 2.5 =
    // 77.5, so 77. Centring cuts first, (100 - 21) / 2 = 39, and then adds 0.5, which still ends
    // at 39; adding before cutting would give 40. Stretch moves one edge and keeps the opposite
    // one: left edge 20 - 5 = 15 with the right at 1205 gives width 1190. An oversized offset
    // yields 10 - 2 * 8 = -6, unclamped.
    const std::vector<Case> cases{
        {"attach right", R(10, 10, 100, 50), R(0, 3, 20, 20), AttachRight, 5.0f, 0.0f, R(115, 3, 20, 20)},
        {"attach below", R(10, 10, 100, 50), R(7, 0, 20, 20), AttachBelow, 0.0f, 5.0f, R(7, 65, 20, 20)},
        {"only the first attach", R(10, 10, 100, 50), R(0, 3, 20, 20), AttachRight | AttachBelow, 5.0f, 5.0f,
         R(115, 3, 20, 20)},
        {"attach left and above", R(100, 100, 50, 50), R(0, 0, 20, 10), AttachLeft, 2.5f, 0.0f, R(77, 0, 20, 10)},
        {"attach above", R(100, 100, 50, 50), R(0, 0, 20, 10), AttachAbove, 0.0f, 3.0f, R(0, 87, 20, 10)},
        {"centre truncates before the offset", R(0, 0, 100, 100), R(0, 0, 21, 10), CenterHorizontally, 0.5f, 0.0f,
         R(39, 0, 21, 10)},
        {"centre vertically", R(0, 10, 100, 31), R(0, 0, 10, 10), CenterVertically, 0.0f, 1.0f, R(0, 21, 10, 10)},
        {"span between edges", R(0, 0, 100, 40), R(3, 3, 20, 20), AlignLeftEdge | AlignRightEdge, 10.0f, 0.0f,
         R(10, 3, 80, 20)},
        {"span top to bottom", R(0, 0, 100, 40), R(3, 3, 20, 20), AlignTopEdge | AlignBottomEdge, 0.0f, 5.0f,
         R(3, 5, 20, 30)},
        {"right bottom corner", R(0, 0, 400, 300), R(0, 0, 100, 25), AlignRightEdge | AlignBottomEdge, 25.0f, 25.0f,
         R(275, 250, 100, 25)},
        {"stretch right edge", R(0, 0, 200, 50), R(30, 0, 40, 10), Stretch | AlignRightEdge, 10.0f, 0.0f,
         R(30, 0, 160, 10)},
        {"stretch left edge keeps the right", R(20, 0, 200, 50), R(20, 0, 1185, 10), Stretch | AlignLeftEdge, -5.0f,
         0.0f, R(15, 0, 1190, 10)},
        {"stretch top and bottom", R(0, 10, 200, 100), R(0, 30, 10, 20), Stretch | AlignTopEdge | AlignBottomEdge,
         0.0f, 5.0f, R(0, 15, 10, 90)},
        {"stretch attach left", R(100, 0, 10, 10), R(20, 0, 10, 10), Stretch | AttachLeft, 5.0f, 0.0f,
         R(20, 0, 75, 10)},
        {"stretch attach right", R(0, 0, 10, 10), R(5, 0, 100, 10), Stretch | AttachRight, 5.0f, 0.0f,
         R(15, 0, 90, 10)},
        {"stretch attach below", R(0, 0, 10, 10), R(0, 5, 10, 100), Stretch | AttachBelow, 0.0f, 5.0f,
         R(0, 15, 10, 90)},
        {"stretch attach above", R(0, 100, 10, 10), R(0, 20, 10, 10), Stretch | AttachAbove, 0.0f, 5.0f,
         R(0, 20, 10, 75)},
        {"equal size then align", R(348, 20, 592, 505), R(0, 0, 1, 1), AlignLeftEdge | AlignTopEdge | EqualSize,
         0.0f, 0.0f, R(348, 20, 592, 505)},
        {"negative size is kept", R(0, 0, 10, 10), R(0, 0, 5, 5), AlignLeftEdge | AlignRightEdge, 8.0f, 0.0f,
         R(8, 0, -6, 5)},
    };
    for (const auto& testCase : cases)
    {
        // A copy, because relative changes the target in place and the table is const.
        auto target = testCase.target;
        VxLayout::relative(testCase.anchor, target, testCase.options, testCase.xOffset, testCase.yOffset);
        EXPECT_EQ(target, testCase.expected) << testCase.name << ": " << target.toString();
    }
}

TEST(VxLayoutTest, ReportsEachContradictoryCombinationAndStillPlaces)
{
    struct Case
    {
        int options;
        std::vector<std::string> reported;
    };
    const std::vector<Case> cases{
        {AttachLeft | AttachRight, {layoutRuleAttachPairs}},
        {AttachAbove | AttachBelow, {layoutRuleAttachPairs}},
        {EqualSize | EqualWidth, {layoutRuleEqualSize}},
        {AlignLeftEdge | AlignRightEdge | EqualWidth, {layoutRuleWidth}},
        {AlignTopEdge | AlignBottomEdge | EqualHeight, {layoutRuleHeight}},
        {AttachLeft | CenterHorizontally, {layoutRuleHorizontal}},
        {AttachBelow | AlignBottomEdge, {layoutRuleVertical}},
        {AttachAbove | AlignRightEdge, {}},
        {Stretch | AlignLeftEdge | AlignTopEdge, {}},
    };
    for (const auto& testCase : cases)
    {
        // A new recorder for each case starts with an empty list, so the comparison also fails on
        // a rule reported twice or on an extra rule.
        LayoutAssertionRecorder recorder;
        VxLayout::validateLayoutOptions(testCase.options);
        EXPECT_EQ(recorder.expressions(), testCase.reported) << testCase.options;
    }

    LayoutAssertionRecorder recorder;
    R target(0, 0, 5, 5);
    // EqualSize brings both dimensions, 100 by 50, while the position stays at 0, 0 because no
    // align or attach option is set.
    VxLayout::relative(R(10, 10, 100, 50), target, EqualSize | EqualWidth, 0.0f, 0.0f);
    EXPECT_EQ(target, R(0, 0, 100, 50)) << "the placement runs after the report";
    EXPECT_EQ(recorder.expressions(), std::vector<std::string>{layoutRuleEqualSize});
}

TEST(VxLayoutTest, ComponentOverloadsUseTheParentsAreaOrTheSiblingsBounds)
{
    juce::Component parent;
    juce::Component first;
    juce::Component second;
    // The position 300, 200 differs from zero so that a result computed from the parent's bounds,
    // instead of its local area, would show up: x would be 575 instead of 275.
    parent.setBounds(300, 200, 400, 300);
    parent.addChildComponent(first);
    parent.addChildComponent(second);

    first.setSize(100, 25);
    VxLayout::relative(&parent, first, AlignRightEdge | AlignBottomEdge, 25.0f, 25.0f);
    EXPECT_EQ(first.getBounds(), R(275, 250, 100, 25)) << "the parent's position is ignored";

    second.setSize(50, 25);
    // The sibling's bounds are in the same parent coordinates as the target's: 275 - 50 - 10 = 215
    // across, and 275 - 25 = 250 for the shared bottom edge.
    VxLayout::relative(first, second, AttachLeft | AlignBottomEdge, 10.0f, 0.0f);
    EXPECT_EQ(second.getBounds(), R(215, 250, 50, 25));

    LayoutAssertionRecorder recorder;
    // A component cannot be its own anchor. The reference and the pointer overload each report
    // this with their own text, which is how the expected list tells them apart and fixes their
    // order.
    VxLayout::relative(first, first, AlignLeftEdge, 0.0f, 0.0f);
    VxLayout::relative(&first, first, AlignLeftEdge, 0.0f, 0.0f);
    EXPECT_EQ(recorder.expressions(), (std::vector<std::string>{"&target != &anchor", "&target != anchor"}));
    parent.removeAllChildren();
}
