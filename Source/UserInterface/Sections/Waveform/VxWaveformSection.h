#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "UserInterface/Sections/Waveform/VxPlayhead.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VxIAudioController;

namespace VX::UI
{
// The waveform of the current side with the playhead and one marker per track. Follows track-title and
// effect changes and keeps the playhead in view while it moves. Message thread only.
class VxWaveformSection : public juce::Component,
                         public VxUIComponent,
                         public StateMachine::VxIStateMachineListener,
                         public VxMessageListener<VxWaveformSection>,
                         public Data::VxProjectDataChangeNotificationClient<VxWaveformSection>
{
public:
    // Needs the style, the messaging, the state machine and the audio controller.
    VxWaveformSection();
    ~VxWaveformSection() override = default;

    // The first visible sample after a move of the playhead to p: unchanged while p lies inside the visible
    // window, otherwise the window centred on p, kept inside the side and never before its start.
    static int keepInView(int position, int visibleStart, int visibleLength, int sideLength);

    // Moves the playhead to the current playback position.
    void updatePlayheadPosition();

    // Whether the analog preview is shown instead of the digital master.
    void setAnalogPreview(bool analogPreview) { m_analog_preview = analogPreview; }
    bool isAnalogPreview() const { return m_analog_preview; }

    // The side's length and the visible window, in samples.
    void setView(int sideLength, int visibleStart, int visibleLength);
    int getVisibleStart() const { return m_visible_start; }
    int getVisibleLength() const { return m_visible_length; }

    // One zoom step in or out, or the whole side when full: the visible length is the side's length ×
    // 10^(5 × level − 5) for a level within 0 to 1, kept centred on the previous view and inside the side.
    void zoomStep(bool zoomIn, bool full);
    double getZoomLevel() const { return m_zoom; }

    // While busy the thumbnails are being made; the completion of the thumbnail jobs ends it.
    bool isBusy() const { return m_busy; }
    // What the thumbnail generator calls when the thumbnails of the current side are complete. Safe to call
    // after the section is gone: it then does nothing.
    std::function<void()> makeThumbnailCompletion();

    void projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data) override;
    Data::VxNotificationProfile getNotificationProfile() override;

private:
    void handleMessageTrackTitlesChanged(const VxMessageTrackTitlesChanged& message);
    void handleMessageAudioPlaybackPositionChanged(const VxMessageAudioPlaybackPositionChanged& message);
    void handleMessageEffectSettingsChanged(const VxMessageEffectSettingsChanged& message);

    void enterBusyState();
    void leaveBusyState();
    void resetWaveforms();
    void generateMasterThumbnails();
    void updateMarkers();

    VxIAudioController* m_audio_controller = nullptr;
    VxPlayhead m_playhead;
    bool m_analog_preview = false;
    bool m_busy = false;
    int m_side_length = 0;
    int m_visible_start = 0;
    int m_visible_length = 0;
    double m_zoom = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxWaveformSection)
};
} // namespace VX::UI
