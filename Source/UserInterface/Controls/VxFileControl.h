#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "UserInterface/Controls/VxBoundControl.h"
#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/Controls/VxValueLabel.h"

#include <functional>
#include <optional>

namespace VX::UI
{
// A folder item: its path, a browse button that asks for another folder and a reset button to the default,
// shown only while the folder is not the default.
class VxFileControl : public VxBoundControl
{
public:
    // Asks the user for a folder (title, start folder); nothing when the user cancels.
    using DirectoryChooser = std::function<std::optional<juce::File>(const juce::String&, const juce::File&)>;

    VxFileControl(Data::VxProjectDataFile& item, const juce::String& chooserTitle);

    // Replaces the framework's modal folder chooser.
    void setDirectoryChooser(DirectoryChooser chooser);

    const VxValueLabel& getPathLabel() const { return m_path_label; }
    VxDrawableButton& getResetButton() { return m_reset_button; }
    juce::TextButton& getBrowseButton() { return m_browse_button; }

    void resized() override;

private:
    static std::optional<juce::File> chooseWithFramework(const juce::String& title, const juce::File& start);

    void browse();
    void reset();
    void write(const juce::File& folder);
    void updateDisplay();

    Data::VxProjectDataFile& m_item;
    juce::String m_chooser_title;
    DirectoryChooser m_chooser = chooseWithFramework;
    VxValueLabel m_path_label;
    VxDrawableButton m_reset_button;
    juce::TextButton m_browse_button{"..."};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxFileControl)
};
} // namespace VX::UI
