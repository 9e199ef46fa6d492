#include "UserInterface/Sections/Waveform/VxWaveformSection.h"

#include "Components/AudioController/VxIAudioController.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <algorithm>
#include <cmath>

namespace VX::UI
{
VxWaveformSection::VxWaveformSection()
{
    setName("VxWaveformSection");
    m_audio_controller = InterfaceManager::getTypedInterface<VxIAudioController>();
    addChildComponent(m_playhead);

    VxMessageHandler::registerMessageCallback(this, &VxWaveformSection::handleMessageTrackTitlesChanged);
    VxMessageHandler::registerMessageCallback(this, &VxWaveformSection::handleMessageAudioPlaybackPositionChanged);
    VxMessageHandler::registerMessageCallback(this, &VxWaveformSection::handleMessageEffectSettingsChanged);
}

int VxWaveformSection::keepInView(int position, int visibleStart, int visibleLength, int sideLength)
{
    const int offset = position - visibleStart;
    if (offset >= 0 && offset <= visibleLength)
        return visibleStart;
    // A side shorter than the window leaves no room at its end: the window then starts at the side's start.
    return std::max(0, std::min(position - visibleLength / 2, sideLength - visibleLength));
}

void VxWaveformSection::setView(int sideLength, int visibleStart, int visibleLength)
{
    m_side_length = sideLength;
    m_visible_start = visibleStart;
    m_visible_length = visibleLength;
}

void VxWaveformSection::zoomStep(bool zoomIn, bool full)
{
    constexpr double step = 0.03;
    m_zoom = full ? 1.0 : std::clamp(m_zoom + (zoomIn ? -step : step), 0.0, 1.0);
    const int length = static_cast<int>(std::lround(m_side_length * std::pow(10.0, 5.0 * m_zoom - 5.0)));
    const int centre = m_visible_start + m_visible_length / 2;
    m_visible_length = std::clamp(length, std::min(1, m_side_length), std::max(m_side_length, 0));
    m_visible_start = std::max(0, std::min(centre - m_visible_length / 2, m_side_length - m_visible_length));
    repaint();
}

void VxWaveformSection::updatePlayheadPosition()
{
    repaint();
}

std::function<void()> VxWaveformSection::makeThumbnailCompletion()
{
    return [section = juce::Component::SafePointer<VxWaveformSection>(this)] {
        if (section != nullptr)
            section->leaveBusyState();
    };
}

void VxWaveformSection::handleMessageTrackTitlesChanged(const VxMessageTrackTitlesChanged& /*message*/)
{
    updateMarkers();
    repaint();
}

void VxWaveformSection::handleMessageAudioPlaybackPositionChanged(
    const VxMessageAudioPlaybackPositionChanged& /*message*/)
{
    m_visible_start =
        keepInView(m_audio_controller->getPlayheadPosition(), m_visible_start, m_visible_length, m_side_length);
    updatePlayheadPosition();
    updateMarkers();
    repaint();
}

void VxWaveformSection::handleMessageEffectSettingsChanged(const VxMessageEffectSettingsChanged& /*message*/)
{
    enterBusyState();
    resetWaveforms();
    generateMasterThumbnails();
}

void VxWaveformSection::enterBusyState()
{
    m_busy = true;
}

void VxWaveformSection::leaveBusyState()
{
    m_busy = false;
}

// The waveform drawing, its thumbnails and the track markers arrive with the section's drawing; until then
// these keep their place in the handlers.
void VxWaveformSection::resetWaveforms()
{
}

void VxWaveformSection::generateMasterThumbnails()
{
}

void VxWaveformSection::updateMarkers()
{
}

void VxWaveformSection::projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> /*data*/)
{
}

Data::VxNotificationProfile VxWaveformSection::getNotificationProfile()
{
    return {};
}
} // namespace VX::UI
