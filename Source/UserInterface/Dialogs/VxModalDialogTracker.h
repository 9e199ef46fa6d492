#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The modal dialog windows that delete themselves when dismissed. JUCE deletes such a window only when its
// dismissal has been handled by the message loop, or at JUCE's own end, after the services and windows its
// content refers to are gone: the shutdown closes and deletes the open ones first. Message thread only.
class VxModalDialogTracker
{
public:
    VxModalDialogTracker() = delete;

    // Makes the window modal, deleted when dismissed, and keeps track of it; the keyboard focus goes to the first
    // control of the window's focus order.
    static void enterModalState(juce::DialogWindow* window, juce::ModalComponentManager::Callback* onDismissal);
    // Deletes every tracked window that still exists, open or dismissed; a dismissal callback not yet called
    // is called by the next message loop, if one runs.
    static void closeAll();
    static int getNumberOfExistingDialogs();
};
} // namespace VX::UI
