#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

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
    // Opens the effects dialog on a copy of a row's effects, with the dialog's title and heading. The dialog
    // runs modally and may outlive the row.
    using EffectsDialogLauncher = std::function<void(juce::Component& row, Data::VxAudioEffectsContainer& effects,
                                                     const juce::String& title, const juce::String& heading)>;

    VxTracksTreeViewComponentBase();

    // The launcher in force; empty until the effects dialog is installed. Answers the previous one.
    static EffectsDialogLauncher installEffectsDialogLauncher(EffectsDialogLauncher launcher);

protected:
    // Opens the effects dialog on a copy of the given effects, headed by the text id with ${Label} replaced.
    void showEffectsDialog(const Data::VxAudioEffectsContainer& effects, const juce::Identifier& headingId,
                           const juce::String& label);

private:
    static EffectsDialogLauncher& effectsDialogLauncher();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxTracksTreeViewComponentBase)
};
} // namespace VX::UI
