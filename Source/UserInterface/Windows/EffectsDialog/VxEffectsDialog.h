#pragma once

#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>

namespace VX::UI
{
// The effects dialog of a side or track: a placeholder that holds the dialog's place (and its constructor)
// until its content exists. It edits the copy of the effects it is given.
class VxEffectsDialog : public juce::Component
{
public:
    VxEffectsDialog(const juce::String& title, std::shared_ptr<Data::VxAudioEffectsContainer> effects)
        : m_effects(std::move(effects))
    {
        setName("VxEffectsDialog");
        m_title_label.setText(title, juce::dontSendNotification);
        addAndMakeVisible(m_title_label);
        setSize(400, 300);
    }

    void resized() override { m_title_label.setBounds(getLocalBounds().removeFromTop(30)); }

private:
    juce::Label m_title_label;
    std::shared_ptr<Data::VxAudioEffectsContainer> m_effects;
};
} // namespace VX::UI
