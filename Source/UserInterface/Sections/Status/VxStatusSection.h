#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "Infrastructure/ThreadPool/VxThreadPoolApplicationMessages.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace VX::UI
{
// The status line at the bottom of the main window: the status text with the progress of the running job,
// the audio format, the project size and the free disk space. Message thread only.
class VxStatusSection : public juce::Component,
                        public VxUIComponent,
                        public StateMachine::VxIStateMachineListener,
                        public VxMessageListener<VxStatusSection>
{
public:
    // Needs the style, the messaging and the state machine.
    VxStatusSection();
    ~VxStatusSection() override = default;

    // The ids of every text the section shows, in the order of the processing events they belong to.
    static const std::vector<juce::Identifier>& getStatusTextIds();

    juce::String getStatusText() const { return m_status_label.getText(); }
    // The progress of the running job, when the last status report carried one (0 to 1).
    std::optional<double> getProgress() const { return m_progress; }

private:
    void handleMessageProjectSampleRateChanged(const VxMessageProjectSampleRateChanged& message);
    void handleMessageUpdateStatusInfo(const VxMessageUpdateStatusInfo& message);

    void refreshAudioFormat();
    void refreshDiskUsage();

    juce::Label m_status_label;
    std::optional<double> m_progress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxStatusSection)
};
} // namespace VX::UI
