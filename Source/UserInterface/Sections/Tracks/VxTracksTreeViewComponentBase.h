#pragma once

#include "UserInterface/VxUIComponent.h"
#include "Utilities/VxUuid.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::Data
{
class VxAudioEffectsContainer;
}

namespace VX::UI
{
// Common base of the side and track rows of the tracks tree.
class VxTracksTreeViewComponentBase : public juce::Component, public VxUIComponent
{
public:
    VxTracksTreeViewComponentBase();

    // How long a confirmed effects edit keeps retrying while the project data is busy before it reports the
    // failure; answers the previous value.
    static int setEffectsRetryMilliseconds(int milliseconds);

    void mouseDown(const juce::MouseEvent& event) override;

protected:
    // The parts have uses of their own (a knob, a button); a click on one still chooses the row, as a click on the
    // row's free part does, so that no other row stays chosen for the next command.
    void chooseRowOnClicksOf(juce::TreeViewItem& item, std::initializer_list<juce::Component*> parts);

    // Opens the modal effects dialog on a copy of the effects, headed by the text id with ${Label}
    // replaced. Commands pause while it is open. Ok replaces the effects of the side or track with the
    // identifier, wherever it is by then, and announces the change.
    void launchEffectsDialog(const Data::VxAudioEffectsContainer& effects, const juce::Identifier& headingId,
                             const juce::String& label, const Util::VxUuid& identifier);

private:
    juce::TreeViewItem* m_row_item = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxTracksTreeViewComponentBase)
};
} // namespace VX::UI
