/*
 * Carries the keyboard focus across a page rebuild: the constructor records the focused control's
 * item and the path inside it, and the destructor finds that item again and walks the path down.
 * The object must therefore live from before the old controls go until the new ones are in place
 * and showing.
 */
#include "UserInterface/Controls/VxControlFocusKeeper.h"

#include "UserInterface/Controls/VxBoundControl.h"

#include <algorithm>

namespace VX::UI
{
VxControlFocusKeeper::VxControlFocusKeeper(juce::Component& page) : m_page(&page)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || !page.isParentOf(focused))
        return;
    for (auto* part = focused; part != &page; part = part->getParentComponent())
    {
        if (const auto* control = dynamic_cast<VxBoundControl*>(part))
        {
            m_item = control->getItemId();
            std::reverse(m_path.begin(), m_path.end());
            // Given away before the control goes: a focused child taken from its parent hands the focus to the
            // parent's first control, and from there through every control on the way.
            focused->giveAwayKeyboardFocus();
            return;
        }
        // Gathered from the focus upwards, hence the reversal: child 2 of the control's child 0 is
        // pushed as 2, 0 and kept as 0, 2.
        m_path.push_back(part->getParentComponent()->getIndexOfChildComponent(part));
    }
    // Without a bound control above the focus, m_item stays empty and the destructor does nothing.
    m_path.clear();
}

VxControlFocusKeeper::~VxControlFocusKeeper()
{
    // Focus that something else has taken meanwhile is left there.
    if (m_page == nullptr || !m_item.has_value() || juce::Component::getCurrentlyFocusedComponent() != nullptr)
        return;
    auto* target = findControlOfItem(*m_page);
    if (target == nullptr)
    {
        m_page->grabKeyboardFocus();
        return;
    }
    for (const int index : m_path)
    {
        auto* child = target->getChildComponent(index);
        // If the path no longer fits, the deepest part reached takes the focus.
        if (child == nullptr)
            break;
        target = child;
    }
    target->grabKeyboardFocus();
}

juce::Component* VxControlFocusKeeper::findControlOfItem(juce::Component& parent) const
{
    for (auto* child : parent.getChildren())
    {
        if (const auto* control = dynamic_cast<VxBoundControl*>(child))
        {
            if (control->getItemId() == *m_item && child->isShowing())
                return child;
            continue;
        }
        if (auto* found = findControlOfItem(*child))
            return found;
    }
    return nullptr;
}
} // namespace VX::UI
