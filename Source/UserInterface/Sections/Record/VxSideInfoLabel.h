#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
class VxICommandHandler;

// The record label in the middle of the record picture: project title, side name, used capacity, artist and
// project number, centred. A double click opens the project information. Message thread only.
class VxSideInfoLabel : public juce::Component,
                        public VxUIComponent,
                        public StateMachine::VxIStateMachineListener,
                        public VxMessageListener<VxSideInfoLabel>
{
public:
    VxSideInfoLabel();
    ~VxSideInfoLabel() override;

    // Reads the texts under a read try-lock (left as they are when the lock is busy) and lays them out again.
    void update();

    void StateEntry(StateId state, EventPtr event) override;
    void StateExit(StateId state, EventPtr event) override;

    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    const juce::Label& getTitleLabel() const { return m_title; }
    const juce::Label& getSideLabel() const { return m_side; }
    const juce::Label& getCapacityLabel() const { return m_capacity; }
    const juce::Label& getArtistLabel() const { return m_artist; }
    const juce::Label& getNumberLabel() const { return m_number; }

private:
    void onProjectMetadataChanged(const VxMessageProjectMetadataChanged& message);
    void setUpLabel(juce::Label& label, Style::VxFontId font, Style::VxColourId colour);

    VxICommandHandler* m_command_handler = nullptr;
    juce::Label m_title;
    juce::Label m_side;
    juce::Label m_capacity;
    juce::Label m_artist;
    juce::Label m_number;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxSideInfoLabel)
};
} // namespace VX::UI
