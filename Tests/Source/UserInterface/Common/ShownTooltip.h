#pragma once

#include "Support/PumpMessages.h"
#include "Support/XWindowTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <functional>
#include <string>

namespace Quorvin::Test
{
// Puts the pointer back where it was when this was made, so that it rests over no window of a later test.
class ScopedPointerPosition
{
public:
    ScopedPointerPosition() : m_position(juce::Desktop::getMousePosition()) {}
    ~ScopedPointerPosition()
    {
        runTool({"xdotool", "mousemove", std::to_string(m_position.x), std::to_string(m_position.y)});
    }
    ScopedPointerPosition(const ScopedPointerPosition&) = delete;
    ScopedPointerPosition& operator=(const ScopedPointerPosition&) = delete;

private:
    juce::Point<int> m_position;
};

// Puts the pointer on the middle of the component through the X server, as a user's hand does, and waits until
// JUCE has it over the component. It passes a point beside the middle, so that the server reports a motion even
// where the pointer rests there already (a row scrolled under it).
inline bool movePointerOnto(const juce::Component& component)
{
    const auto centre = component.getScreenBounds().getCentre();
    const auto x = std::to_string(centre.x);
    const auto y = std::to_string(centre.y);
    if (runTool({"xdotool", "mousemove", std::to_string(centre.x + 1), std::to_string(centre.y + 1), "mousemove", x, y})
            .exitCode != 0)
        return false;
    return pumpMessagesUntil([&component] {
        const auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        return under != nullptr && (under == &component || component.isParentOf(under));
    });
}

// The tooltip window on the screen, on the desktop or inside a window, that shows the text: what it draws is what
// its look draws for that text in its place; null when none does.
inline juce::TooltipWindow* tooltipWindowShowing(const juce::String& text)
{
    juce::TooltipWindow* shown = nullptr;
    std::function<void(juce::Component&)> visit = [&](juce::Component& component) {
        if (auto* tip = dynamic_cast<juce::TooltipWindow*>(&component); tip != nullptr && tip->isShowing())
        {
            const auto drawn = tip->createComponentSnapshot(tip->getLocalBounds(), true, 1.0f);
            juce::Image expected(drawn.getFormat(), drawn.getWidth(), drawn.getHeight(), true);
            {
                juce::Graphics g(expected);
                tip->getLookAndFeel().drawTooltip(g, text, tip->getWidth(), tip->getHeight());
            }
            bool same = drawn.getWidth() > 0 && drawn.getHeight() > 0;
            for (int y = 0; same && y < drawn.getHeight(); ++y)
                for (int x = 0; same && x < drawn.getWidth(); ++x)
                    same = drawn.getPixelAt(x, y) == expected.getPixelAt(x, y);
            if (same)
                shown = tip;
        }
        for (auto* child : component.getChildren())
            visit(*child);
    };
    auto& desktop = juce::Desktop::getInstance();
    for (int index = 0; index < desktop.getNumComponents(); ++index)
        visit(*desktop.getComponent(index));
    return shown;
}

inline bool aTooltipWindowShows(const juce::String& text)
{
    return tooltipWindowShowing(text) != nullptr;
}

// Whether the tooltip window showing the text shows all of it: as large as its look makes a tip of that text where
// there is room, and cut by no window it lies in.
inline bool aTooltipWindowShowsWhole(const juce::String& text)
{
    const auto* tip = tooltipWindowShowing(text);
    if (tip == nullptr)
        return false;
    const auto room = juce::Rectangle<int>(0, 0, 100000, 100000);
    const auto full = const_cast<juce::TooltipWindow*>(tip)->getLookAndFeel().getTooltipBounds(text, {}, room);
    const auto* parent = tip->getParentComponent();
    return tip->getWidth() == full.getWidth() && tip->getHeight() == full.getHeight()
           && (parent == nullptr || parent->getLocalBounds().contains(tip->getBounds()));
}

// Rests the pointer on the component until a tooltip window shows the text, for at most the time-out.
inline bool restingOnShowsTooltip(const juce::Component& component, const juce::String& text,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    return movePointerOnto(component) && pumpMessagesUntil([&] { return aTooltipWindowShows(text); }, timeout);
}
} // namespace Quorvin::Test
