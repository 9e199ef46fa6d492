/*
 * Tries four checks in turn and words the first that finds something: JUCE's modal components, the
 * dialog tracker, the count of unanswered questions, and last a walk through the components of the
 * desktop windows. The order affects only the wording, since each hit gives a text that is not
 * empty, which is what isAnythingOpen() tests.
 */
#include "UserInterface/Common/VxOpenWindows.h"

#include "UserInterface/Common/VxUserInteraction.h"
#include "UserInterface/Dialogs/VxModalDialogTracker.h"

namespace VX::UI
{
namespace
{
// Depth first, the component itself before its children; null when no label in this tree is being
// edited.
juce::Label* findLabelBeingEdited(juce::Component& component)
{
    if (auto* label = dynamic_cast<juce::Label*>(&component); label != nullptr && label->isBeingEdited())
        return label;
    for (auto* child : component.getChildren())
        if (auto* label = findLabelBeingEdited(*child))
            return label;
    return nullptr;
}

juce::Label* findLabelBeingEditedOnTheDesktop()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int index = 0; index < desktop.getNumComponents(); ++index)
        if (auto* window = desktop.getComponent(index))
            if (auto* label = findLabelBeingEdited(*window))
                return label;
    return nullptr;
}

juce::String quotedName(const juce::Component& component)
{
    // The leading space belongs to the name, so that an unnamed component leaves no gap at the end
    // of the text.
    const auto name = component.getName();
    return name.isEmpty() ? juce::String() : " " + name.quoted();
}
} // namespace

juce::String VxOpenWindows::describeWhatIsOpen()
{
    auto& modalComponents = *juce::ModalComponentManager::getInstance();
    if (modalComponents.getNumModalComponents() > 0)
    {
        // Index 0 is the front-most modal component.
        const auto* window = modalComponents.getModalComponent(0);
        // A label is modal while its editor is open, so that a click elsewhere closes the editor.
        const auto* label = dynamic_cast<const juce::Label*>(window);
        return (label != nullptr ? "the inline editor" : "the modal window")
               + (window != nullptr ? quotedName(*window) : juce::String());
    }
    if (VxModalDialogTracker::getNumberOfExistingDialogs() > 0)
        return "a dialog whose closing is still handled";
    if (VxUserInteraction::isQuestionUnanswered())
        return "an unanswered question";
    if (const auto* label = findLabelBeingEditedOnTheDesktop())
        return "the inline editor" + quotedName(*label);
    return {};
}
} // namespace VX::UI
