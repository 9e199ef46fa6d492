#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "Infrastructure/ThreadPool/VxThreadPoolApplicationMessages.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace VX::ProjectHandling
{
class VxIProjectHandler;
}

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
    // How long a finished operation's text stays before "Ready" replaces it.
    static constexpr int readyDelayMs = 2000;

    // Needs the style, the messaging and the state machine; uses the project handler when one is registered.
    VxStatusSection();
    ~VxStatusSection() override = default;

    // The ids of every text the section shows, in the order of the processing events they belong to.
    static const std::vector<juce::Identifier>& getStatusTextIds();

    // Shows the text (after the current one when appending; an empty text keeps the current one), then the
    // progress bar at progress when it lies in [0, 1], else hides it.
    void setStatusText(const juce::String& text, bool append, double progress);

    // Leaves the label as it is while the project data are busy.
    void updateAudioFormat();
    void updateProjectSize();
    void updateDiskSpace();
    void updateInfoLabels();

    void StateEntry(StateId state, EventPtr event) override;
    void StateExit(StateId state, EventPtr event) override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::String getStatusText() const { return m_status_label.getText(); }
    // The progress of the running job, while the bar shows one (0 to 1).
    std::optional<double> getProgress() const;
    const juce::ProgressBar& getProgressBar() const { return m_progress_bar; }
    const juce::Label& getStatusLabel() const { return m_status_label; }
    const juce::Label& getAudioFormatLabel() const { return m_audio_format_label; }
    const juce::Label& getProjectSizeLabel() const { return m_project_size_label; }
    const juce::Label& getDiskSpaceLabel() const { return m_disk_space_label; }
    // The x positions of the two separators between the information labels.
    std::vector<float> getSeparatorPositions() const;

private:
    void handleMessageProjectSampleRateChanged(const VxMessageProjectSampleRateChanged& message);
    void handleMessageUpdateStatusInfo(const VxMessageUpdateStatusInfo& message);
    void scheduleReady();
    void setUpInfoLabel(juce::Label& label, const juce::Identifier& tooltipId);

    ProjectHandling::VxIProjectHandler* m_project_handler = nullptr;
    double m_progress = -1.0;
    juce::ProgressBar m_progress_bar{m_progress};
    juce::Label m_status_label;
    juce::Label m_audio_format_label;
    juce::Label m_project_size_label;
    juce::Label m_disk_space_label;
    int m_info_label_width = 60;
    int m_info_label_gap = 20;
    // Counts the operations started; a pending "Ready" gives way only to a newer operation.
    std::uint64_t m_operation_generation = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxStatusSection)
};
} // namespace VX::UI
