#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "UserInterface/Controls/VxControlChangeListener.h"
#include "UserInterface/Controls/VxControlSet.h"
#include "UserInterface/Controls/VxSwitchableControlGroup.h"
#include "UserInterface/Windows/EffectsDialog/VxFilterGraph.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VX::Data
{
class VxAudioEffectsContainer;
}

namespace VX::UI
{
// Edits the filter effects of one side or track on a copy of its effects container and draws their combined
// response. The opener applies the copy when the dialog's window ends with 1 ("Ok"); 2 is "Cancel".
// Message thread only, apart from the change notifications, which only post a rebuild.
class VxEffectsDialog : public VxControlSet,
                        public VxControlChangeListener,
                        public Data::VxProjectDataChangeNotificationClient<VxEffectsDialog>
{
public:
    // The change information the dialog's controls tag their writes with.
    static constexpr int changeInfoValue = 0x2000;

    VxEffectsDialog(const juce::String& title, std::shared_ptr<Data::VxAudioEffectsContainer> effects);
    ~VxEffectsDialog() override;

    void resized() override;
    // Builds the five effect groups anew from the effects' current values.
    void updateControls() override;
    void controlValueChanged(juce::Component* control) override;

    void projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data) override;
    Data::VxNotificationProfile getNotificationProfile() override;

    // Recomputes both curves from the effects' current values and repaints the graph.
    void updateFilterGraph();

    const juce::Array<double>& getFrequencies() const { return m_frequencies; }
    // The main curve in dB after each update.
    const juce::Array<double>& getMagnitudes() const { return m_magnitudes; }
    VxFilterGraph& getFilterGraph() { return *m_graph; }
    const juce::Label& getTitleLabel() const { return m_title_label; }
    VxSwitchableControlGroup& getHighPassGroup() { return *m_high_pass_group; }
    VxSwitchableControlGroup& getLowPassGroup() { return *m_low_pass_group; }
    VxSwitchableControlGroup& getLowShelfGroup() { return *m_low_shelf_group; }
    VxSwitchableControlGroup& getHighShelfGroup() { return *m_high_shelf_group; }
    VxSwitchableControlGroup& getEllipticGroup() { return *m_elliptic_group; }
    juce::TextButton& getOkButton() { return m_ok_button; }
    juce::TextButton& getCancelButton() { return m_cancel_button; }

private:
    void buildFrequencyGrid();
    void postRebuild();
    void closeWithResult(int result);

    std::shared_ptr<Data::VxAudioEffectsContainer> m_effects;
    double m_sample_rate = -1.0;
    juce::Array<double> m_frequencies;
    juce::Array<double> m_magnitudes;
    juce::Label m_title_label;
    std::unique_ptr<VxFilterGraph> m_graph;
    std::unique_ptr<VxSwitchableControlGroup> m_high_pass_group;
    std::unique_ptr<VxSwitchableControlGroup> m_low_pass_group;
    std::unique_ptr<VxSwitchableControlGroup> m_low_shelf_group;
    std::unique_ptr<VxSwitchableControlGroup> m_high_shelf_group;
    std::unique_ptr<VxSwitchableControlGroup> m_elliptic_group;
    juce::TextButton m_ok_button;
    juce::TextButton m_cancel_button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxEffectsDialog)
};
} // namespace VX::UI
