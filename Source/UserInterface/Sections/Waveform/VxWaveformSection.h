#pragma once

#include "Components/AudioThumbnail/VxAudioThumbnail.h"
#include "Components/ProjectData/Issues/VxIssue.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/Controls/VxSpinner.h"
#include "UserInterface/Sections/Waveform/VxPlayhead.h"
#include "UserInterface/Sections/Waveform/VxTrackMarker.h"
#include "UserInterface/Sections/Waveform/VxWaveformThumbnailSides.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class VxIAudioController;

namespace VX::ProjectHandling
{
class VxIProjectState;
}

namespace VX::UI
{
class VxICommandHandler;

// The waveform of the current side over a time ruler, with a marker per track start, the issues of the
// analysed parameter as bands and a draggable playhead. Zooms with the wheel and three buttons, scrolls by
// dragging or a horizontal wheel. Message thread only.
class VxWaveformSection : public juce::Component,
                          public VxUIComponent,
                          public StateMachine::VxIStateMachineListener,
                          public VxMessageListener<VxWaveformSection>,
                          public Data::VxProjectDataChangeNotificationClient<VxWaveformSection>
{
public:
    // What a mouse gesture moves.
    enum class DragTarget
    {
        None,
        Section,
        Playhead
    };

    // Interval between labelled ruler ticks in seconds and the parts each interval is divided into.
    struct RulerSpacing
    {
        double interval;
        int subdivisions;
    };

    // Needs the style, the messaging, the state machine, the change-notification dispatcher, the project
    // state, the audio controller and the command handler.
    VxWaveformSection();
    ~VxWaveformSection() override;

    // Samples shown at a zoom position: 10^(5z − 5) of the side, rounded; at least one of a non-empty side.
    static int visibleLengthFor(double zoom, int totalSamples);
    // The spacing of the ruler for the seconds shown.
    static RulerSpacing rulerSpacingFor(double visibleSeconds);
    // The first ruler tick and the step between ticks, in samples; the step is at least one sample.
    static int firstRulerTick(int visibleStart, double sampleRate, double interval);
    static int rulerTickStep(double sampleRate, double interval);
    // The first visible sample after a move of the playhead to p: unchanged while p lies inside the visible
    // window, otherwise the window centred on p, kept inside the side and never before its start.
    static int keepInView(int position, int visibleStart, int visibleLength, int sideLength);

    // Places or hides the playhead at the playback position.
    void updatePlayheadPosition();
    // Shows the analog preview instead of the digital master.
    void setShowPreview(bool showPreview);
    void setAnalogPreview(bool analogPreview) { setShowPreview(analogPreview); }
    bool isAnalogPreview() const { return m_show_preview; }
    // One zoom step in or out, or the whole side with full set; the centre stays where it was.
    void zoomStep(bool zoomIn, bool full);

    // The view: the side's length, the shown range and its scale.
    void setView(int totalSamples, int visibleStart, int visibleSamples);
    double getZoom() const { return m_zoom; }
    int getTotalSamples() const { return m_total_samples; }
    int getVisibleStart() const { return m_visible_start; }
    int getVisibleLength() const { return m_visible_samples; }
    double getPixelsPerSample() const { return m_pixels_per_sample; }
    juce::Rectangle<int> getWaveformArea() const { return m_area; }
    VxPlayhead& getPlayhead() { return m_playhead; }
    const std::vector<std::unique_ptr<VxTrackMarker>>& getMarkers() const { return m_markers; }
    const std::vector<Data::VxIssue>& getIssues() const { return m_issues; }
    DragTarget getDragTarget() const { return m_drag_target; }
    bool isBusy() const { return m_spinner.isVisible(); }
    Waveform::VxAudioThumbnail& getThumbnailStore() { return m_thumbnail_store; }

    // What a thumbnail job calls when it is done; does nothing once the section is gone.
    std::function<void()> makeThumbnailCompletion();

    void StateEntry(StateId state, EventPtr event) override;
    void StateExit(StateId state, EventPtr event) override;

    void projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data) override;
    Data::VxNotificationProfile getNotificationProfile() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

private:
    void onTrackTitlesChanged(const VxMessageTrackTitlesChanged& message);
    void onPlaybackPositionChanged(const VxMessageAudioPlaybackPositionChanged& message);
    void onEffectSettingsChanged(const VxMessageEffectSettingsChanged& message);

    void setupZoomButton(VxDrawableButton& button, Style::VxDrawableId drawable, int command, bool repeat);
    void resetWaveforms();
    // Each answers whether a thumbnail job was asked for, whose completion ends the busy state.
    bool generateMasterThumbnails();
    bool generatePreviewThumbnails();
    void updateIssues();
    void updateMarkers();
    void removeMarkers();
    void setBusy(bool busy);
    void setPlayheadFromMouse(const juce::MouseEvent& event);
    int sampleAtMouse(const juce::MouseEvent& event);
    void onThumbnailsGenerated();
    void scrollBy(int dx);
    void updatePixelsPerSample();
    int xOfSample(int sample) const;
    void paintRuler(juce::Graphics& g);
    void paintIssues(juce::Graphics& g);
    void paintThumbnail(juce::Graphics& g);

    ProjectHandling::VxIProjectState* m_project_state = nullptr;
    VxIAudioController* m_audio_controller = nullptr;
    VxICommandHandler* m_command_handler = nullptr;
    VxPlayhead m_playhead;
    VxSpinner m_spinner;
    std::vector<std::unique_ptr<VxTrackMarker>> m_markers;
    std::vector<Data::VxIssue> m_issues;
    juce::Rectangle<int> m_area;
    juce::ComponentDragger m_dragger;
    juce::ComponentBoundsConstrainer m_constrainer;
    DragTarget m_drag_target = DragTarget::None;
    VxDrawableButton m_zoom_in_button;
    VxDrawableButton m_zoom_out_button;
    VxDrawableButton m_zoom_full_button;
    std::shared_ptr<juce::AudioThumbnail> m_master;
    std::shared_ptr<juce::AudioThumbnail> m_detailed_master;
    std::shared_ptr<juce::AudioThumbnail> m_preview;
    std::shared_ptr<juce::AudioThumbnail> m_detailed_preview;
    VxWaveformThumbnailSides m_thumbnail_sides;
    Waveform::VxAudioThumbnail m_thumbnail_store{m_thumbnail_sides};
    std::atomic<bool> m_master_needs_update{false};
    std::atomic<bool> m_preview_needs_update{false};
    bool m_show_preview = false;
    double m_zoom = 0.1;
    int m_total_samples = 0;
    int m_visible_samples = 0;
    int m_visible_start = 0;
    int m_drag_start = 0;
    double m_pixels_per_sample = 1.0;
    // Made on the message thread, copied by the notifications of other threads.
    juce::Component::SafePointer<VxWaveformSection> m_self{this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxWaveformSection)
};
} // namespace VX::UI
