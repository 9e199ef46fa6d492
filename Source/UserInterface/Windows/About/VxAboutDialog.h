#pragma once

#include "UserInterface/Dialogs/VxIDialogBase.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The content of the About window: the logo, the product name with its development stage, the version with
// the build id and a notice line.
class VxAboutDialog : public juce::Component, public VxUIComponent, public VxIDialogBase
{
public:
    VxAboutDialog();

    void paint(juce::Graphics& g) override;
    void resized() override;

    // " (Beta)" and " beta" outside Release builds, else empty.
    static juce::String getTitleSuffix();
    static juce::String getVersionSuffix();
    static juce::String getBuildId();

    const juce::Label& getTitleLabel() const { return m_title_label; }
    const juce::Label& getVersionLabel() const { return m_version_label; }
    const juce::Label& getNoticeLabel() const { return m_notice_label; }
    // The square the logo is drawn into.
    juce::Rectangle<int> getLogoArea() const;

private:
    juce::Label m_notice_label;
    juce::Label m_title_label;
    juce::Label m_version_label;
    juce::Image m_logo;
};
} // namespace VX::UI
