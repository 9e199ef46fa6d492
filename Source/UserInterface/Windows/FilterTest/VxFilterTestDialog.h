#pragma once

#include "Components/AudioController/VxAudioGenerator.h"
#include "Components/ProjectData/Effects/VxAudioEffectDCBlocker.h"
#include "Components/ProjectData/Effects/VxAudioEffectRIAAPost.h"
#include "Components/ProjectData/Effects/VxAudioEffectRIAAPre.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Effects/VxEffectId.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "UserInterface/Controls/VxControlChangeListener.h"
#include "UserInterface/Controls/VxControlGroup.h"
#include "UserInterface/Controls/VxControlSet.h"
#include "UserInterface/Controls/VxSwitchableControlGroup.h"
#include "UserInterface/Windows/EffectsDialog/VxFilterGraph.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace VX::UI
{
// A developer's bench for the audio effects: a private chain of the six standard effects and the three
// test-only ones (DC blocker, RIAA pre- and de-emphasis), a control group per effect, the combined magnitude
// response of the enabled filters in a filter graph, and a test-signal generator that plays through the
// enabled standard effects. Nothing of the project is read or changed. Message thread only, apart from the
// change notifications, which only post the dialog's reaction.
class VxFilterTestDialog : public VxControlSet,
                           public VxControlChangeListener,
                           public Data::VxProjectDataChangeNotificationClient<VxFilterTestDialog>
{
public:
    // The change information the dialog's controls tag their writes with.
    static constexpr int changeInfoValue = 0x2000;
    // The level shown for a response of zero, below zero or not a number, and the lowest level shown at all.
    static constexpr double floorDecibels = -100.0;

    VxFilterTestDialog();
    ~VxFilterTestDialog() override;

    VxFilterTestDialog(const VxFilterTestDialog&) = delete;
    VxFilterTestDialog& operator=(const VxFilterTestDialog&) = delete;

    // Lays out the groups and the graph and gives the dialog its own size.
    void resized() override;
    // Builds every control anew from the items' current values, then lays them out.
    void updateControls() override;
    // A parameter control moved: the plot follows at once.
    void controlValueChanged(juce::Component* control) override;

    void projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data) override;
    Data::VxNotificationProfile getNotificationProfile() override;

    // Recomputes both curves from the effects' current values and repaints the graph.
    void updateFrequencyResponse();

    // The evaluation frequencies for a sample rate, ascending: 451 points per full decade from 10 Hz, then
    // the points of the last decade below half the rate, then half the rate itself.
    static juce::Array<double> makeFrequencyList(double sampleRate);

    double getSampleRate() const { return m_sample_rate; }
    const juce::Array<double>& getFrequencies() const { return m_frequencies; }
    VxFilterGraph& getFilterGraph() { return *m_graph; }
    Data::VxAudioEffectsContainer& getEffects() { return m_effects; }
    Audio::VxAudioGenerator& getGenerator() { return m_generator; }
    Data::VxAudioEffectDCBlocker& getDCBlocker() { return m_dc_blocker; }
    Data::VxAudioEffectRIAAPre& getRIAAPre() { return m_riaa_pre; }
    Data::VxAudioEffectRIAAPost& getRIAAPost() { return m_riaa_post; }
    VxControlGroup& getGeneratorGroup() { return m_generator_group; }
    VxControlGroup& getLeftGroup() { return m_left_group; }
    VxControlGroup& getRightGroup() { return m_right_group; }
    // The group of one of the eight effects with a group (not Gain); asserts and answers the Elliptic
    // group for any other id.
    VxSwitchableControlGroup& getEffectGroup(Data::VxEffectId id);

private:
    struct EffectGroupSlot
    {
        Data::VxEffectId id;
        std::unique_ptr<VxSwitchableControlGroup> group;
    };

    void buildFrequencyList();
    void buildGeneratorGroups();
    void buildEffectGroups();
    void addEffectGroup(Data::VxEffectId id, Data::VxAudioEffectBase& effect);
    void addEffectControls(Data::VxEffectId id, VxSwitchableControlGroup& group, bool enabled);
    Data::VxAudioEffectBase& effectOf(Data::VxEffectId id);
    std::unique_ptr<VxSwitchableControlGroup>& slotOf(Data::VxEffectId id);
    void replaceGraph();
    void reactToOwnChange(bool effectSwitched, bool sampleRateChanged);
    void forwardGeneratorChange(const Data::VxNotificationData& data);

    Data::VxAudioEffectsContainer m_effects;
    Audio::VxAudioGenerator m_generator;
    Data::VxAudioEffectDCBlocker m_dc_blocker;
    Data::VxAudioEffectRIAAPre m_riaa_pre;
    Data::VxAudioEffectRIAAPost m_riaa_post;
    double m_sample_rate = 0.0;
    juce::Array<double> m_frequencies;
    // The first curve in dB after each update.
    juce::Array<double> m_magnitudes;
    std::unique_ptr<VxFilterGraph> m_graph;
    VxControlGroup m_generator_group;
    VxControlGroup m_left_group;
    VxControlGroup m_right_group;
    // Declared after every item their controls are bound to, so they go first.
    // In building order.
    std::array<EffectGroupSlot, 8> m_effect_groups{{{Data::VxEffectId::DCBlocker, {}},
                                                    {Data::VxEffectId::RIAAPre, {}},
                                                    {Data::VxEffectId::RIAAPost, {}},
                                                    {Data::VxEffectId::HighPass, {}},
                                                    {Data::VxEffectId::LowPass, {}},
                                                    {Data::VxEffectId::LowShelf, {}},
                                                    {Data::VxEffectId::HighShelf, {}},
                                                    {Data::VxEffectId::Elliptic, {}}}};

    JUCE_LEAK_DETECTOR(VxFilterTestDialog)
};
} // namespace VX::UI
