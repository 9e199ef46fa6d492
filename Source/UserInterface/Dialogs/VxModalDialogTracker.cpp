#include "UserInterface/Dialogs/VxModalDialogTracker.h"

#include <algorithm>
#include <vector>

namespace VX::UI
{
namespace
{
using TrackedDialog = juce::Component::SafePointer<juce::DialogWindow>;

std::vector<TrackedDialog>& trackedDialogs()
{
    static std::vector<TrackedDialog> dialogs;
    return dialogs;
}

void forgetDeletedDialogs()
{
    auto& dialogs = trackedDialogs();
    dialogs.erase(std::remove_if(dialogs.begin(), dialogs.end(),
                                 [](const TrackedDialog& dialog) { return dialog == nullptr; }),
                  dialogs.end());
}
} // namespace

void VxModalDialogTracker::enterModalState(juce::DialogWindow* window,
                                           juce::ModalComponentManager::Callback* onDismissal)
{
    forgetDeletedDialogs();
    trackedDialogs().emplace_back(window);
    // The window hands the keyboard focus on to the first control of its content, whenever it gets it: left with
    // the window, it took no typing and no Tab until a click inside.
    window->setWantsKeyboardFocus(false);
    window->enterModalState(true, onDismissal, true);
}

void VxModalDialogTracker::closeAll()
{
    // Newest first: a dialog opened from another goes before the one it came from.
    auto dialogs = std::move(trackedDialogs());
    trackedDialogs().clear();
    for (auto dialog = dialogs.rbegin(); dialog != dialogs.rend(); ++dialog)
        dialog->deleteAndZero();
}

int VxModalDialogTracker::getNumberOfExistingDialogs()
{
    forgetDeletedDialogs();
    return static_cast<int>(trackedDialogs().size());
}
} // namespace VX::UI
