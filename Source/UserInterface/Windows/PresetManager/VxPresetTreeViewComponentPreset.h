#pragma once

#include "UserInterface/Controls/VxValueLabel.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
class VxPresetTreeViewItemPreset;

// A preset row's content: its name, which a user preset edits in place.
class VxPresetTreeViewComponentPreset : public juce::Component, public VxUIComponent
{
public:
    explicit VxPresetTreeViewComponentPreset(VxPresetTreeViewItemPreset& item);

    void startTitleEdit();
    // Checks and stores the edited name; runs when the editor closes with a changed text.
    void onTitleEdited();
    static bool isUserPresetNameTaken(const juce::String& name);
    // Whether the title label is too narrow for the whole name.
    bool isTitleCut();

    void resized() override;
    void paint(juce::Graphics& g) override;

    VxValueLabel& getTitleLabel() { return m_title_label; }

    static constexpr int maximumNameLength = 99;

private:
    void restMouseHandling();
    // The row shows the stored name again; the typed name waits in the reopened editor for another try.
    void reopenTitleEditor(const juce::String& typed);

    VxPresetTreeViewItemPreset& m_item;
    VxValueLabel m_title_label;
};
} // namespace VX::UI
