/*
 * Checks by tables of cases how a saved window geometry becomes the bounds of the window at start.
 * The place function gets the saved content rectangle, the default window size, the frame and the
 * displays, and returns window bounds; defaultPosition only picks the starting point for a window
 * in a usable area. Both are static and get everything as arguments, so no real window or screen
 * is needed. The three tests cover ordinary values, extreme values from the settings, and the
 * fallback position.
 */
#include "Components/Lifecycle/VxWindowPlacement.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
using VX::Lifecycle::VxWindowPlacement;
using Saved = VxWindowPlacement::SavedGeometry;
using Bounds = juce::Rectangle<int>;

// Serves as the minimum size as well as the default: a saved 800 x 500 comes back as 1280 x 853.
const juce::Point<int> defaultWindow{1280, 853};
const std::vector<Bounds> oneDisplay{{0, 0, 1920, 1080}};
} // namespace

TEST(VxWindowPlacementTest, PlacesTheSavedContentInsideItsFrameOrFallsBackToTheWindowDefaults)
{
    struct Case
    {
        std::string name;
        // Position and size of the content without its frame, in the order x, y, width, height.
        // The expected bounds are those of the whole window, frame included.
        Saved saved;
        juce::BorderSize<int> frame;
        std::vector<Bounds> displays;
        Bounds expected;
    };
    const juce::BorderSize<int> noFrame;
    // The arguments are top, left, bottom and right. A top of 24 moves the window up by 24 and
    // makes it 24 higher than its content: y 60 becomes 36 and height 900 becomes 924.
    const juce::BorderSize<int> menuBar(24, 0, 0, 0);
    // An edge beyond the displays resets only its own axis. With x 700 and width 1300 the right
    // edge is at 2000, past 1920, so x and width return to 150 and 1280 while y 60 and height 900
    // stay. With y 300 and height 900 the bottom is at 1200, past 1080, and only y and height
    // return to 150 and 853.
    const std::vector<Case> cases{
        {"never saved", {}, noFrame, oneDisplay, {150, 150, 1280, 853}},
        // The defaults are the window's: the menu bar takes its height from the content.
        {"never saved, menu bar", {}, menuBar, oneDisplay, {150, 150, 1280, 853}},
        // What the default window's content saves brings the window back to the defaults.
        {"saved default content, menu bar", {150, 174, 1280, 829}, menuBar, oneDisplay, {150, 150, 1280, 853}},
        {"saved smaller, menu bar", {100, 60, 800, 500}, menuBar, oneDisplay, {100, 36, 1280, 853}},
        {"saved larger", {100, 60, 1500, 900}, noFrame, oneDisplay, {100, 60, 1500, 900}},
        {"saved smaller", {100, 60, 800, 500}, noFrame, oneDisplay, {100, 60, 1280, 853}},
        // Content position and size round-trip: the window is the content plus its frame.
        {"saved, menu bar", {100, 60, 1500, 900}, menuBar, oneDisplay, {100, 36, 1500, 924}},
        {"right edge beyond the displays", {700, 60, 1300, 900}, noFrame, oneDisplay, {150, 60, 1280, 900}},
        {"bottom edge beyond the displays", {100, 300, 1300, 900}, noFrame, oneDisplay, {100, 150, 1300, 853}},
        {"only x is zero", {0, 60, 1300, 900}, noFrame, oneDisplay, {0, 60, 1300, 900}},
        // Left of every display: inside the width test, but nowhere to be seen.
        {"wholly off the displays", {-3000, 60, 1300, 900}, noFrame, oneDisplay, {150, 150, 1300, 900}},
        {"two displays side by side", {2000, 60, 1300, 900}, noFrame, {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}},
         {2000, 60, 1300, 900}},
        {"empty display skipped", {100, 60, 1300, 900}, noFrame, {{0, 0, 0, 0}, {0, 0, 1920, 1080}},
         {100, 60, 1300, 900}},
        // Screens smaller than the window at the default position: its top left corner stays on the screen.
        {"never saved, 1280 x 800", {}, noFrame, {{0, 0, 1280, 800}}, {0, 0, 1280, 853}},
        {"never saved, 1366 x 768 below a panel", {}, noFrame, {{0, 27, 1366, 741}}, {0, 27, 1280, 853}},
        {"never saved, fits across only", {}, noFrame, {{0, 0, 1600, 900}}, {150, 0, 1280, 853}},
        {"saved beyond a small screen", {200, 100, 1280, 853}, noFrame, {{0, 0, 1280, 800}}, {0, 0, 1280, 853}},
        {"wholly off a small screen", {-3000, 10, 1280, 700}, noFrame, {{0, 0, 1366, 768}}, {0, 0, 1280, 853}},
    };
    // A failed expectation does not stop the loop, so one run reports every wrong case by its
    // name.
    for (const auto& entry : cases)
        EXPECT_EQ(VxWindowPlacement::place(entry.saved, defaultWindow, entry.frame, entry.displays), entry.expected)
            << entry.name;
}

// The saved values are whatever the settings file holds. A window as large as the displays allow, wholly on
// them, and no sum that overflows; values the user's own runs save stay as they are.
TEST(VxWindowPlacementTest, AnySavedIntGivesAWindowThatTheDisplaysHoldAndTheUserCanReach)
{
    struct Case
    {
        std::string name;
        Saved saved;
        juce::BorderSize<int> frame;
        std::vector<Bounds> displays;
        Bounds expected;
    };
    const juce::BorderSize<int> noFrame;
    const juce::BorderSize<int> menuBar(24, 0, 0, 0);
    // Together these span x from 0 to 3840, so a window may lie across the border between them.
    const std::vector<Bounds> sideBySide{{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
    // Here valid positions include negative x values down to -1920, so a minus sign alone must not
    // count as off the screen.
    const std::vector<Bounds> leftOfPrimary{{-1920, 0, 1920, 1080}, {0, 0, 1920, 1080}};
    // Expected wherever an oversized window is cut down to the single display and moved to its
    // corner.
    const Bounds wholeDisplay{0, 0, 1920, 1080};
    // The size is cut to the displays before the position is judged. From 100 and width 31000 that
    // leaves 100 + 1920 = 2020, still past 1920, so the x axis falls back; from 0 and width
    // INT_MAX over two displays it leaves exactly 3840, which fits. The top edge needs 100 visible
    // pixels: -1200 + 1300 = 100 is kept, -1201 + 1300 = 99 is not. A rejected top edge resets
    // both coordinates but keeps the size. With INT_MIN, even subtracting the menu bar's 24 would
    // overflow an int.
    const std::vector<Case> cases{
        {"-30000 and 31000", {-30000, -30000, 31000, 31000}, noFrame, oneDisplay, wholeDisplay},
        {"-10000 and 11000", {-10000, -10000, 11000, 11000}, noFrame, oneDisplay, wholeDisplay},
        {"-10000 and 11000, menu bar", {-10000, -10000, 11000, 11000}, menuBar, oneDisplay, wholeDisplay},
        {"at the origin, 31000", {0, 0, 31000, 31000}, noFrame, oneDisplay, wholeDisplay},
        {"31000 wide only", {100, 60, 31000, 900}, noFrame, oneDisplay, {150, 60, 1280, 900}},
        {"30000 and 1300 x 900", {30000, 30000, 1300, 900}, noFrame, oneDisplay, {150, 150, 1280, 853}},
        {"INT_MIN and INT_MAX", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, noFrame, oneDisplay, wholeDisplay},
        {"INT_MIN and INT_MAX, menu bar", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, menuBar, oneDisplay, wholeDisplay},
        {"INT_MAX everywhere", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, menuBar, oneDisplay, {150, 150, 1280, 853}},
        {"INT_MIN everywhere", {INT_MIN, INT_MIN, INT_MIN, INT_MIN}, menuBar, oneDisplay, {150, 150, 1280, 853}},
        {"INT_MAX position, no size", {INT_MAX, INT_MAX, 0, 0}, noFrame, oneDisplay, {150, 150, 1280, 853}},
        {"INT_MAX wide across two displays", {0, 60, INT_MAX, 900}, noFrame, sideBySide, {0, 60, 3840, 900}},
        {"no display", {-30000, -30000, 31000, 31000}, noFrame, {}, {150, 150, 1280, 853}},
        // The top edge, by which the window is dragged: above the display, or too little of it on the display.
        {"top edge above the display", {100, -20, 1300, 900}, noFrame, oneDisplay, {150, 150, 1300, 900}},
        {"top edge above the usable area, below a panel", {100, 60, 1300, 900}, noFrame, {{0, 100, 1920, 1080}},
         {150, 150, 1300, 900}},
        {"99 pixels of the top edge on the display", {-1201, 60, 1300, 900}, noFrame, oneDisplay,
         {150, 150, 1300, 900}},
        // What the user's own runs save.
        {"100 pixels of the top edge on the display", {-1200, 60, 1300, 900}, noFrame, oneDisplay,
         {-1200, 60, 1300, 900}},
        {"exactly the display", {0, 0, 1920, 1080}, noFrame, oneDisplay, wholeDisplay},
        {"exactly the display, menu bar", {0, 24, 1920, 1056}, menuBar, oneDisplay, wholeDisplay},
        {"across two displays", {100, 60, 3000, 900}, noFrame, sideBySide, {100, 60, 3000, 900}},
        {"on the display left of the primary", {-1800, 100, 1300, 900}, noFrame, leftOfPrimary,
         {-1800, 100, 1300, 900}},
        {"top edge at the top of the display", {300, 0, 1300, 900}, noFrame, oneDisplay, {300, 0, 1300, 900}},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(VxWindowPlacement::place(entry.saved, defaultWindow, entry.frame, entry.displays), entry.expected)
            << entry.name;
}

// The two axes are decided separately. The fallback 150 is kept when the window still ends inside
// the area from there; otherwise the window starts where the area does.
TEST(VxWindowPlacementTest, DefaultPositionKeepsTheFallbackWhereTheWindowFitsAndTheAreaStartWhereItDoesNot)
{
    struct Case
    {
        std::string name;
        // May start away from the origin, for example at y 27 below a panel, and that start is
        // then the replacement for 150.
        Bounds usableArea;
        juce::Point<int> windowSize;
        juce::Point<int> expected;
    };
    // The limits are 150 + 1280 = 1430 and 150 + 853 = 1003: an area of 1430 x 1003 just fits, and
    // 1429 x 1002 fails on both axes. An area starting at 200, 300 lies past the fallback, so its
    // own start is used. One starting at -1920 still contains 150, so the window is not pulled to
    // the far left. With an empty area the fallback stays.
    const std::vector<Case> cases{
        {"fits", {0, 0, 1920, 1080}, {1280, 853}, {150, 150}},
        {"fits exactly", {0, 0, 1430, 1003}, {1280, 853}, {150, 150}},
        {"one pixel too narrow and too low", {0, 0, 1429, 1002}, {1280, 853}, {0, 0}},
        {"1280 x 800", {0, 0, 1280, 800}, {1280, 853}, {0, 0}},
        {"1366 x 768 below a panel", {0, 27, 1366, 741}, {1280, 853}, {0, 27}},
        {"too low only", {0, 0, 1600, 900}, {1280, 853}, {150, 0}},
        {"too narrow only", {0, 0, 1366, 1200}, {1280, 853}, {0, 150}},
        {"area starts beyond the fallback", {200, 300, 2000, 2000}, {1280, 853}, {200, 300}},
        {"display left of the primary", {-1920, 0, 3840, 1080}, {1280, 853}, {150, 150}},
        {"no usable area", {}, {1280, 853}, {150, 150}},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(VxWindowPlacement::defaultPosition(entry.usableArea, entry.windowSize), entry.expected) << entry.name;
}
