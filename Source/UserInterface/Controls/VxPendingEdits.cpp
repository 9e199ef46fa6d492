/*
 * Makes the controls of a dialog take their unfinished text before a button's action reads them.
 * One pass walks the component tree and lists the holders, a second commits them one by one, and
 * setClickAction puts both ahead of the action in the button's click.
 */
#include "UserInterface/Controls/VxPendingEdits.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "UserInterface/Controls/VxIPendingEdit.h"

#include <vector>

namespace VX::UI
{
namespace
{
using PendingEditHolders = std::vector<juce::Component::SafePointer<juce::Component>>;

void collectPendingEditHolders(juce::Component& component, PendingEditHolders& holders)
{
    const auto* label = dynamic_cast<juce::Label*>(&component);
    if ((label != nullptr && label->isBeingEdited()) || dynamic_cast<VxIPendingEdit*>(&component) != nullptr)
        holders.emplace_back(&component);
    for (auto* child : component.getChildren())
        collectPendingEditHolders(*child, holders);
}
} // namespace

// Collected first: a commit may rebuild the controls of a page, and a control deleted on the way is skipped.
void VxPendingEdits::commitWithin(juce::Component& dialog)
{
    PendingEditHolders holders;
    collectPendingEditHolders(dialog, holders);
    for (auto& holder : holders)
    {
        // The state is tested again because an earlier commit may have closed this editor or
        // deleted the control. A deleted one yields null and fails both casts. Passing false to
        // hideEditor keeps the typed text.
        auto* label = dynamic_cast<juce::Label*>(holder.getComponent());
        if (label != nullptr && label->isBeingEdited())
            label->hideEditor(false);
        else if (auto* pending = dynamic_cast<VxIPendingEdit*>(holder.getComponent()))
            pending->commitPendingEdit();
    }
}

void VxPendingEdits::setClickAction(juce::Button& button, juce::Component& dialog, std::function<void()> action)
{
    juce::Component::SafePointer<juce::Component> owner(&dialog);
    button.onClick = ErrorHandling::VxTryCatchWrappedCallable([owner, action = std::move(action)] {
        // A dialog that is already gone skips the commit, but the action still runs.
        if (owner != nullptr)
            commitWithin(*owner);
        action();
    });
}
} // namespace VX::UI
