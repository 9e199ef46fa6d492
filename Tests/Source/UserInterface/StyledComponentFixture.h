#pragma once

#include "InterfaceManagement/InterfaceManager.h"
#include "Support/LogCapture.h"
#include "UserInterface/QuietX11Errors.h"
#include "UserInterface/Appearance/VxLookAndFeel.h"
#include "UserInterface/Appearance/VxStyle.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Quorvin::Test
{
// The style's fonts and pictures take seconds to build, so one style serves every test of the process; it is
// released after the last test. Each test registers it and removes it again.
VX::UI::Style::VxStyle& sharedStyle();
// Likewise one look and feel. Call it while the shared style is registered.
VX::UI::VxLookAndFeel& sharedLookAndFeel();

// A message loop and the registered shared style, for tests of components that draw with the style.
class StyledComponentFixture : public testing::Test
{
protected:
    StyledComponentFixture() { InterfaceManager::setInterface<VX::UI::Style::VxIStyle>(&sharedStyle()); }
    ~StyledComponentFixture() override { InterfaceManager::removeInterface<VX::UI::Style::VxIStyle>(); }

    const VX::UI::Style::VxIStyle& style() const { return sharedStyle(); }
    juce::uint32 argb(VX::UI::Style::VxColourId id) const { return sharedStyle().getColour(id).getARGB(); }

    // Declared before the message loop: the display closes, and reports the errors of the test's windows,
    // when the loop ends.
    QuietX11Errors m_quiet_x11_errors;
    juce::ScopedJuceInitialiser_GUI m_juce;
    LogCapture m_log;
};

// Records the expressions of the failed checks instead of reacting to them.
class FailedCheckRecorder
{
public:
    FailedCheckRecorder() : m_mode(VX::Util::VxAssertionMode::UserAction)
    {
        VX::Util::VxAssertionControl::pushUserAction(
            [this](VxSourceLocationInfo, const char* expression) { m_expressions.emplace_back(expression); });
    }
    ~FailedCheckRecorder() { VX::Util::VxAssertionControl::popUserAction(); }

    const std::vector<std::string>& expressions() const { return m_expressions; }

private:
    VX::Util::VxTemporaryAssertionModeChanger m_mode;
    std::vector<std::string> m_expressions;
};

// Hosts a component in a window on the display (for a test of StyledComponentFixture, whose errors it quiets) and sends it mouse input through the window's peer, the way
// the windowing system's events arrive. Event times move on by a second between gestures, so that no press
// counts as a second click of an earlier one (in this test or another).
class MouseDriver
{
public:
    explicit MouseDriver(juce::Component& component, juce::Rectangle<int> windowBounds = {50, 50, 400, 300});
    ~MouseDriver();

    MouseDriver(const MouseDriver&) = delete;
    MouseDriver& operator=(const MouseDriver&) = delete;

    // Positions are in the hosted component's coordinates.
    void press(juce::Point<float> position, juce::ModifierKeys extra = {});
    void dragTo(juce::Point<float> position, juce::ModifierKeys extra = {});
    void release(juce::Point<float> position);
    void click(juce::Point<float> position);
    void doubleClick(juce::Point<float> position);
    void wheel(juce::Point<float> position, float deltaX, float deltaY);

private:
    void send(juce::Point<float> position, juce::ModifierKeys mods, juce::int64 advance);

    juce::Component& m_component;
    juce::Component m_window;
};

// The colour of a pixel of a snapshot of the component, as ARGB.
juce::uint32 pixelOf(const juce::Image& snapshot, int x, int y);
} // namespace Quorvin::Test
