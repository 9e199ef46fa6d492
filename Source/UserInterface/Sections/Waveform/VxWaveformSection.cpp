/*
 * Shows the current side's waveform with ruler, issues, track markers and playhead, and turns
 * mouse input into zooming, scrolling and playhead moves. The picture rests on the total length,
 * the visible start, the visible length and the pixels per sample; code that changes them has to
 * refresh the scale first, then markers and playhead, and repaint. Project data is read under
 * locks that are tried and not waited for, so a busy project skips the step. Leaving a state sets
 * update flags, entering DiscLayout starts the thumbnail jobs they ask for, and a job's completion
 * ends the busy state.
 */
#include "UserInterface/Sections/Waveform/VxWaveformSection.h"

#include "Components/AudioController/VxIAudioController.h"
#include "Components/ProjectData/Issues/VxIssueContainer.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/ThreadPool/VxThreadPoolPosting.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Appearance/VxIStyle.h"
#include "UserInterface/Command/VxCommandIdentifier.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Common/VxLayout.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxStringConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace VX::UI
{
namespace
{
using WaveformEventId = StateMachineClient::EventId;
using Waveform::VxAudioThumbnailType;
// getNotificationProfile asks for this action and projectDataItemChanged checks for it again, so
// both have to use the same value.
constexpr int waveformAnalysisParameterChange = 0x8000;
constexpr double waveformZoomStep = 0.03;
constexpr double waveformWheelZoomStep = 0.05;
constexpr double waveformHorizontalWheelPixels = 300.0;

// A state change without an event matches no id, so it asks for no update.
bool waveformEventIs(const VxWaveformSection::EventPtr& event, WaveformEventId id)
{
    return event != nullptr && event->getId() == static_cast<std::int32_t>(id);
}

// These are the events after which the current side may hold other audio than its thumbnails show.
// An event id left out here keeps the old master waveform on return to DiscLayout.
bool waveformEventChangesMaster(const VxWaveformSection::EventPtr& event)
{
    for (auto id : {WaveformEventId::AddTracks, WaveformEventId::MoveTracks, WaveformEventId::RemoveTracks,
                    WaveformEventId::RemoveSides, WaveformEventId::LoadProject, WaveformEventId::SwitchCurrentSide})
        if (waveformEventIs(event, id))
            return true;
    return false;
}

// The start comes in as 64 bits so that a far scroll is clamped before it is narrowed. With 1000
// samples in all and 300 visible, the last start is 700: 900 becomes 700 and -50 becomes 0. A
// window as long as the side can only start at 0.
int waveformClampStart(std::int64_t start, int totalSamples, int visibleSamples)
{
    const std::int64_t last = std::max(0, totalSamples - visibleSamples);
    return static_cast<int>(std::clamp<std::int64_t>(start, 0, last));
}

void waveformClearThumbnail(const std::shared_ptr<juce::AudioThumbnail>& thumbnail)
{
    // The thumbnail members are filled only when resetWaveforms gets its lock, so they can still
    // be null here.
    if (thumbnail != nullptr)
        thumbnail->clear();
}
} // namespace

VxWaveformSection::VxWaveformSection()
{
    setName("VxWaveformSection");
    registerWithDispatcher();

    m_audio_controller = InterfaceManager::getTypedInterface<VxIAudioController>();
    m_project_state = InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectState>();
    m_command_handler = InterfaceManager::getTypedInterface<VxICommandHandler>();

    VxMessageHandler::registerMessageCallback(this, &VxWaveformSection::onTrackTitlesChanged);
    VxMessageHandler::registerMessageCallback(this, &VxWaveformSection::onPlaybackPositionChanged);
    VxMessageHandler::registerMessageCallback(this, &VxWaveformSection::onEffectSettingsChanged);

    setOpaque(true);
    addAndMakeVisible(m_playhead);
    m_playhead.setAlwaysOnTop(true);
    // A press on the playhead reaches this section's own mouse handlers, but in the playhead's
    // coordinates. That is why the handlers convert events to the section before they use a
    // position.
    m_playhead.addMouseListener(this, false);
    // The spinner is added hidden, and setBusy shows it. While visible it covers the whole section
    // and takes the clicks, so nothing beneath it can be operated.
    addChildComponent(m_spinner);
    m_spinner.setInterceptsMouseClicks(true, false);

    setupZoomButton(m_zoom_in_button, Style::VxDrawableId::ZoomIn, WaveformZoomIn, true);
    setupZoomButton(m_zoom_out_button, Style::VxDrawableId::ZoomOut, WaveformZoomOut, true);
    setupZoomButton(m_zoom_full_button, Style::VxDrawableId::ZoomFull, WaveformZoomFull, false);

    setWantsKeyboardFocus(true);
    resetWaveforms();
}

VxWaveformSection::~VxWaveformSection()
{
    // Other threads may be notifying: no notification may reach the members while they go.
    unregisterFromDispatcher();
    removeMarkers();
}

void VxWaveformSection::setupZoomButton(VxDrawableButton& button, Style::VxDrawableId drawable, int command,
                                        bool repeat)
{
    addAndMakeVisible(button);
    button.setAlwaysOnTop(true);
    button.setImages(m_style->getDrawable(drawable).get(), 3);
    // A held button repeats after 300 ms and then about every 100 ms at a steady rate. Showing the
    // whole side has nothing to repeat.
    if (repeat)
        button.setRepeatSpeed(300, 100, -1);
    m_command_handler->attachCommandToButton(button, static_cast<VxCommandIdentifier>(command));
}

// Maps the zoom to a length on a logarithmic scale: 1 shows the whole side, and each 0.2 less
// shows a tenth of that. Of 10,000,000 samples, zoom 0.8 shows 1,000,000 and zoom 0 shows 100. A
// short side would round to nothing, so at least one sample stays visible; only an empty side
// gives 0.
int VxWaveformSection::visibleLengthFor(double zoom, int totalSamples)
{
    if (totalSamples < 1)
        return 0;
    const double fraction = std::pow(10.0, 5.0 * std::clamp(zoom, 0.0, 1.0) - 5.0);
    return std::clamp(static_cast<int>(std::lround(fraction * totalSamples)), 1, totalSamples);
}

// Takes the first row whose bound is not below the visible time, so the rows have to stay in
// ascending order. Ten seconds fall under the bound of 16: a labelled tick every 2 seconds, each
// split in two, which makes a line per second. Above 1200 seconds the ticks are five minutes
// apart.
VxWaveformSection::RulerSpacing VxWaveformSection::rulerSpacingFor(double visibleSeconds)
{
    struct Row
    {
        double bound;
        RulerSpacing spacing;
    };
    static constexpr Row rows[] = {
        {0.008, {0.001, 2}}, {0.016, {0.002, 2}}, {0.04, {0.005, 5}}, {0.08, {0.01, 2}}, {0.16, {0.02, 2}},
        {0.4, {0.05, 5}},    {0.8, {0.1, 2}},     {1.6, {0.2, 2}},    {4.0, {0.5, 5}},   {8.0, {1.0, 2}},
        {16.0, {2.0, 2}},    {32.0, {5.0, 5}},    {64.0, {10.0, 2}},  {180.0, {30.0, 5}}, {600.0, {60.0, 2}},
        {1200.0, {120.0, 2}},
    };
    for (const auto& row : rows)
        if (visibleSeconds <= row.bound)
            return row.spacing;
    return {300.0, 5};
}

// Rounds the visible start down to a whole multiple of the interval, so ticks sit on round times
// and do not move with the view. At a rate of 44100 with a one second interval, start 100000 lies
// at 2.27 seconds and gives tick 88200. That tick may lie left of the view; its subdivisions and
// label can still reach into it.
int VxWaveformSection::firstRulerTick(int visibleStart, double sampleRate, double interval)
{
    return static_cast<int>(std::lround(std::floor(visibleStart / sampleRate / interval) * interval * sampleRate));
}

// Cuts the step to whole samples: 0.001 seconds at 44100 gives 44. The minimum of 1 also keeps the
// loop in paintRuler moving, which would never end with a step of zero.
int VxWaveformSection::rulerTickStep(double sampleRate, double interval)
{
    // At rates below a thousand samples per second a millisecond holds less than a sample.
    return std::max(1, static_cast<int>(interval * sampleRate));
}

// Leaves the window alone while the position is inside it, both ends included, and otherwise
// centres it on the position. With 1000 of 20000 samples visible from 0, position 5000 moves the
// start to 4500, and position 19900 moves it to 19000, the last start that still fills the window.
int VxWaveformSection::keepInView(int position, int visibleStart, int visibleLength, int sideLength)
{
    const int offset = position - visibleStart;
    if (offset >= 0 && offset <= visibleLength)
        return visibleStart;
    // A side shorter than the window leaves no room at its end: the window then starts at the side's start.
    return std::max(0, std::min(position - visibleLength / 2, sideLength - visibleLength));
}

// The limits build on each other: the total bounds the visible length, and both bound the start.
// The scale has to be renewed before the markers and the playhead, which are placed with it.
void VxWaveformSection::setView(int totalSamples, int visibleStart, int visibleSamples)
{
    m_total_samples = std::max(0, totalSamples);
    m_visible_samples = std::clamp(visibleSamples, 0, m_total_samples);
    m_visible_start = waveformClampStart(visibleStart, m_total_samples, m_visible_samples);
    updatePixelsPerSample();
    updateMarkers();
    updatePlayheadPosition();
    repaint();
}

void VxWaveformSection::updatePixelsPerSample()
{
    // No scale without a displayed sample; the last one stays until there is one again.
    if (m_visible_samples >= 1)
        m_pixels_per_sample = static_cast<double>(m_area.getWidth()) / m_visible_samples;
}

// The result is in the section's coordinates, including the left edge of the area. With start
// 1000, scale 0.01 and left edge 7, sample 51000 lands at 507. Samples outside the view give
// positions outside the area, so callers clip or sort them out.
int VxWaveformSection::xOfSample(int sample) const
{
    return static_cast<int>(std::lround((sample - m_visible_start) * m_pixels_per_sample)) + m_area.getX();
}

void VxWaveformSection::setShowPreview(bool showPreview)
{
    // Only the choice is stored; paintThumbnail fetches the matching thumbnails at the next paint.
    m_show_preview = showPreview;
    repaint();
}

void VxWaveformSection::zoomStep(bool zoomIn, bool full)
{
    const double zoom = full ? 1.0 : std::clamp(m_zoom + (zoomIn ? -waveformZoomStep : waveformZoomStep), 0.0, 1.0);
    const int length = visibleLengthFor(zoom, m_total_samples);
    // Half of the change in length goes to the start, so the middle of the view stays where it is:
    // going from 1000 to 700 visible samples moves the start by 150. This needs the old visible
    // length and therefore comes before the assignments below. When zooming out, the start can
    // fall below 0 and is clamped there.
    const auto start = static_cast<std::int64_t>((m_visible_samples - length) * 0.5 + m_visible_start);
    m_zoom = zoom;
    m_visible_samples = length;
    m_visible_start = waveformClampStart(start, m_total_samples, length);
    updatePixelsPerSample();
    updateMarkers();
    updatePlayheadPosition();
    repaint();
}

std::function<void()> VxWaveformSection::makeThumbnailCompletion()
{
    // The section can be deleted while a job still runs. The safe pointer then turns null and the
    // completion does nothing.
    return [section = juce::Component::SafePointer<VxWaveformSection>(this)] {
        if (section != nullptr)
            section->onThumbnailsGenerated();
    };
}

void VxWaveformSection::onThumbnailsGenerated()
{
    // Each thumbnail job carries its own completion, so this can run more than once for one
    // update; the first call already ends the busy state.
    setBusy(false);
}

void VxWaveformSection::setBusy(bool busy)
{
    m_spinner.setVisible(busy);
    // Ending the busy state is not enough to enable the section: without track data it stays
    // disabled, with the playhead hidden and the markers gone.
    if (busy || !m_project_state->isFlagSet(ProjectHandling::VxProjectStateFlag::HasTrackData))
    {
        setEnabled(false);
        m_playhead.setVisible(false);
        removeMarkers();
    }
    else
    {
        // Enabling comes before the playhead update, which hides the playhead of a disabled
        // section.
        setEnabled(true);
        // A new total leaves the visible length out of step with the zoom, and the view is then
        // opened to the whole side. If a side shown in full grows from 1000 to 2000 samples, the
        // visible 1000 no longer match the expected 2000.
        if (m_visible_samples != visibleLengthFor(m_zoom, m_total_samples))
            zoomStep(true, true);
        updatePlayheadPosition();
        updateMarkers();
    }
    repaint();
}

void VxWaveformSection::resetWaveforms()
{
    // Takes the resolution from the project's sample rate and drops every thumbnail of every side.
    m_thumbnail_store.reset();
    // The store is already emptied at this point. If the lock cannot be had, the members keep the
    // old thumbnails until paintThumbnail fetches the ones it needs.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return;
    const int side = lock.getAccess().getCurrentSideIndex();
    m_master = m_thumbnail_store.getThumbnail(VxAudioThumbnailType::Master, side);
    m_detailed_master = m_thumbnail_store.getThumbnail(VxAudioThumbnailType::DetailedMaster, side);
    m_preview = m_thumbnail_store.getThumbnail(VxAudioThumbnailType::Preview, side);
    m_detailed_preview = m_thumbnail_store.getThumbnail(VxAudioThumbnailType::DetailedPreview, side);
}

// Returns true only when jobs were started. A caller that has set the busy state has to end it
// itself on false, which stands for a busy project as well as for an empty side.
bool VxWaveformSection::generateMasterThumbnails()
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return false;
    auto access = lock.getAccess();
    // The length of the side is taken over here, but not the visible length; setBusy(false)
    // notices the mismatch and fits the view.
    m_total_samples = access.getCurrentSide().getMetadata().m_audio_sample_count.get();
    if (m_total_samples < 1)
    {
        m_total_samples = 0;
        // No job will overwrite the thumbnails of an empty side, so the old waveform has to be
        // cleared by hand.
        waveformClearThumbnail(m_master);
        waveformClearThumbnail(m_detailed_master);
        return false;
    }
    m_thumbnail_store.generateAsync(access, VxAudioThumbnailType::Master, makeThumbnailCompletion());
    m_thumbnail_store.generateAsync(access, VxAudioThumbnailType::DetailedMaster, makeThumbnailCompletion());
    return true;
}

// Works like the master's version but leaves m_total_samples alone: the master sets the time
// scale, and the preview is drawn on that same scale.
bool VxWaveformSection::generatePreviewThumbnails()
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return false;
    auto access = lock.getAccess();
    if (access.getCurrentSide().getPreviewAudio().getNumSamples() < 1)
    {
        waveformClearThumbnail(m_preview);
        waveformClearThumbnail(m_detailed_preview);
        return false;
    }
    m_thumbnail_store.generateAsync(access, VxAudioThumbnailType::Preview, makeThumbnailCompletion());
    m_thumbnail_store.generateAsync(access, VxAudioThumbnailType::DetailedPreview, makeThumbnailCompletion());
    return true;
}

void VxWaveformSection::updateIssues()
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    // When the project is busy, the list from the last successful read stays in use. paintIssues
    // draws from it without a lock of its own.
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return;
    const Data::VxProjectDataChangePropagationInhibitor inhibitor;
    const auto access = lock.getAccess();
    const auto& analysis = access.getProjectSettings().m_analysis;
    m_issues = access.getCurrentSide().getIssueContainer().getIssues(
        m_project_state->getAnalysisParameter(), analysis.m_issue_sorting.get(), analysis.m_issue_level_filter.get());
}

void VxWaveformSection::removeMarkers()
{
    for (auto& marker : m_markers)
        removeChildComponent(marker.get());
    m_markers.clear();
}

// Lines the markers up with the current side's tracks and the current view. A track's start is the
// sum of the lengths before it: tracks of 1000, 2000 and 500 samples start at 0, 1000 and 3000.
// The marker list holds only those inside the view, so scrolling and zooming have to call this
// again.
void VxWaveformSection::updateMarkers()
{
    if (m_visible_samples < 1)
    {
        removeMarkers();
        return;
    }
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    // Markers that cannot be checked against the tracks are taken away and not left at old places;
    // the next successful call makes them anew.
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
    {
        removeMarkers();
        return;
    }
    // A marker that stays is moved, not made anew: a scroll drag that began on it would end with it. Markers are
    // found by place and title, the first of equal ones first.
    std::multimap<std::pair<std::int64_t, juce::String>, std::unique_ptr<VxTrackMarker>> previous;
    for (auto& marker : m_markers)
        if (marker != nullptr)
            previous.emplace(std::make_pair(static_cast<std::int64_t>(marker->getStartSample()), marker->getTitle()),
                             std::move(marker));
    m_markers.clear();
    const auto access = lock.getAccess();
    const auto& font = m_style->getFont(Style::VxFontId::Marker);
    const float markerSize = m_style->getDimension(Style::VxDimensionId::MarkerSize);
    // Summed in 64 bits, so adding up long tracks cannot overflow before the range check below.
    std::int64_t start = 0;
    for (const auto& track : access.getCurrentSide().getTracks())
    {
        const std::int64_t trackStart = start;
        start += track.getSampleCount();
        // Both ends of the view count as inside. A view from 900 to 2900 shows the marker at 1000
        // but not those at 0 and 3000. Values that pass also fit the int casts below, since the
        // view lies within an int sized total.
        if (trackStart < m_visible_start || trackStart > static_cast<std::int64_t>(m_visible_start) + m_visible_samples)
            continue;
        const auto title = track.getTitle();
        const auto place = std::make_pair(trackStart, title);
        // lower_bound gives the first of several equal keys, while find may give any of them. It
        // can also stop at a larger key, hence the comparison that follows.
        const auto kept = previous.lower_bound(place);
        std::unique_ptr<VxTrackMarker> marker;
        if (kept != previous.end() && kept->first == place)
        {
            marker = std::move(kept->second);
            // The used entry leaves the map, so a second track with the same start and title gets
            // the next marker and not this emptied one.
            previous.erase(kept);
        }
        else
        {
            marker = std::make_unique<VxTrackMarker>(title, static_cast<std::int32_t>(trackStart));
            // Only a new marker is hooked up; a kept one still has its listener and its place
            // among the children.
            marker->addMouseListener(this, false);
            addAndMakeVisible(*marker);
        }
        const int centre = xOfSample(static_cast<int>(trackStart));
        // The title is cut to the room right of the marker before it is measured, so a very long
        // one costs no more than what can be seen.
        const auto shown = VxTrackMarker::shownTitle(title, getWidth() - centre);
        // Icon, a gap of 2 and the text, the same parts that VxTrackMarker::paint sets side by
        // side. A change to the gap there has to be made here as well, or the title gets cut off.
        const int width = static_cast<int>(std::ceil(font.getStringWidthFloat(shown))) + static_cast<int>(markerSize) + 2;
        marker->setBounds(centre - static_cast<int>(markerSize / 2.0f), 0, width, getHeight());
        m_markers.push_back(std::move(marker));
    }
    // What is left over belongs to tracks that were renamed, moved, removed or scrolled out of
    // view. These markers leave the section here and are destroyed with the map.
    for (auto& entry : previous)
        removeChildComponent(entry.second.get());
}

void VxWaveformSection::updatePlayheadPosition()
{
    // A view of at most one sample gives the playhead no range to move in, and a disabled section
    // shows none.
    if (m_visible_samples <= 1 || !isEnabled())
    {
        m_playhead.setVisible(false);
        return;
    }
    // While the user drags the playhead, the mouse sets its place; a playback update would pull it
    // back to the audio position.
    if (m_drag_target == DragTarget::Playhead)
        return;
    const int offset = m_audio_controller->getPlayheadPosition() - m_visible_start;
    if (offset < 0 || offset > m_visible_samples)
    {
        m_playhead.setVisible(false);
        return;
    }
    const float width = m_style->getDimension(Style::VxDimensionId::WaveformRulerHeight);
    // Centres the component on the sample. An offset of 50000 at scale 0.01 and left edge 7 gives
    // 507, and a width of 20 puts the left side at 497. VxPlayhead draws its line in the middle of
    // that width.
    const double x = std::round(offset * m_pixels_per_sample + m_area.getX()) - width / 2.0;
    m_playhead.setBounds(static_cast<int>(x), 0, static_cast<int>(width), getHeight());
    m_playhead.setVisible(true);
}

void VxWaveformSection::onTrackTitlesChanged(const VxMessageTrackTitlesChanged& /*message*/)
{
    updateMarkers();
    repaint();
}

void VxWaveformSection::onPlaybackPositionChanged(const VxMessageAudioPlaybackPositionChanged& /*message*/)
{
    // The window is moved before the playhead and the markers are placed, as both depend on its
    // start. Once the playhead leaves the view, the window jumps to centre on it.
    m_visible_start = keepInView(m_audio_controller->getPlayheadPosition(), m_visible_start, m_visible_samples,
                                 m_total_samples);
    updatePlayheadPosition();
    updateMarkers();
    repaint();
}

void VxWaveformSection::onEffectSettingsChanged(const VxMessageEffectSettingsChanged& /*message*/)
{
    // The busy state comes first, so the section is disabled and covered by the spinner before its
    // thumbnails are dropped.
    setBusy(true);
    resetWaveforms();
    // Without a job there is no completion to end the busy state.
    if (!generateMasterThumbnails())
        setBusy(false);
}

void VxWaveformSection::StateExit(StateId state, EventPtr event)
{
    switch (state)
    {
        case StateId::DiscLayout:
            setEnabled(false);
            // The flags are overwritten, not added to, so what counts is the event that ends this
            // stay in DiscLayout. Switching the side needs both updates, while changes to tracks
            // only renew the master.
            m_master_needs_update.store(waveformEventChangesMaster(event), std::memory_order_release);
            m_preview_needs_update.store(waveformEventIs(event, WaveformEventId::SwitchCurrentSide),
                                         std::memory_order_release);
            break;
        case StateId::GrooveProcessing:
            // Leaving this state asks for new master and preview waveforms whatever the event was.
            // The old issues go too and are read again on entry to DiscLayout.
            m_master_needs_update.store(true, std::memory_order_release);
            m_preview_needs_update.store(true, std::memory_order_release);
            m_issues.clear();
            break;
        case StateId::ProjectProcessing:
        case StateId::TracksProcessing: break;
        default: VX_ASSERT(!"Unknown StateEvent id in switch case"); break;
    }
}

void VxWaveformSection::StateEntry(StateId state, EventPtr /*event*/)
{
    switch (state)
    {
        case StateId::DiscLayout:
            // Also after a cancelled add: the files added before the refused one stay on the side.
            if (m_master_needs_update.load())
            {
                // Jobs still running for the old audio are stopped before the store is reset, so
                // they do not work on after their thumbnails have been dropped.
                ThreadPool::stopAllThreadPoolJobsOfGroup(ThreadPool::MasterThumbnailGeneration, VX_SOURCE_LOCATION());
                resetWaveforms();
                generateMasterThumbnails();
                m_master_needs_update.store(false, std::memory_order_release);
            }
            if (m_preview_needs_update.load())
            {
                // Comes after the master's block, because resetWaveforms drops the thumbnails of
                // both kinds and would throw away a preview started earlier.
                generatePreviewThumbnails();
                m_preview_needs_update.store(false, std::memory_order_release);
            }
            updateMarkers();
            updateIssues();
            updatePlayheadPosition();
            // Stays last: it enables the section, fits the view to a changed total and then places
            // playhead and markers once more. The updates above may have run while the section was
            // disabled or with the old view.
            setBusy(false);
            break;
        // The spinner shows only when the master will be rebuilt; otherwise the section goes back
        // to normal use while the tracks are processed.
        case StateId::TracksProcessing: setBusy(m_master_needs_update.load()); break;
        case StateId::ProjectProcessing:
        case StateId::GrooveProcessing: break;
        default: VX_ASSERT(!"Unknown StateEvent id in switch case"); break;
    }
}

void VxWaveformSection::projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data)
{
    // Lets through only the analysis parameter change that the profile asks for; a null
    // notification is dropped as well.
    if (data == nullptr || static_cast<int>(data->getAction()) != waveformAnalysisParameterChange
        || !data->containsItem(Data::ItemId::AnalysisParameter))
        return;
    // The change arrives on the writer's thread, which holds the write lock: the issues are read later on the
    // message thread. The destructor unregisters before anything goes, so no notification outlives the section.
    Threading::VxMainThreadTask::callAsync({VX_SOURCE_LOCATION(), Threading::NonBlocking | Threading::AlwaysPost,
                                            [section = m_self] {
                                                // Time passes between posting and running, so the
                                                // section may be gone by now.
                                                if (section == nullptr)
                                                    return;
                                                section->updateIssues();
                                                section->repaint();
                                            }});
}

Data::VxNotificationProfile VxWaveformSection::getNotificationProfile()
{
    Data::VxNotificationProfile profile;
    auto entry = profile.createEntry();
    entry->m_item_ids = {Data::ItemId::AnalysisParameter};
    entry->m_action = waveformAnalysisParameterChange;
    return profile;
}

void VxWaveformSection::resized()
{
    const int strip = std::min(getHeight(), 15);
    // The top strip is left to the playhead and marker icons. A section of 800 by 200 gives an
    // area at 7, 18 that is 786 wide and 179 high, ending 3 above the bottom like the playhead's
    // line. The limits at 0 keep a tiny section from getting a negative size.
    m_area = {7, strip + 3, std::max(0, getWidth() - 14), std::max(0, getHeight() - strip - 6)};

    m_spinner.setBounds(getLocalBounds());
    const int buttonSize = static_cast<int>(m_style->getDimension(Style::VxDimensionId::RowHeight));
    m_zoom_full_button.setSize(buttonSize, buttonSize);
    // The buttons are chained from right to left, each placed against the one before, so this
    // order has to stay.
    VxLayout::relative(this, m_zoom_full_button, AlignRightEdge | CenterVertically, 17.0f, 8.0f);
    VxLayout::relative(m_zoom_full_button, m_zoom_out_button, AttachLeft | EqualSize | AlignTopEdge, 0.0f, 0.0f);
    VxLayout::relative(m_zoom_out_button, m_zoom_in_button, AttachLeft | EqualSize | AlignTopEdge, 0.0f, 0.0f);

    // The new area width changes the scale, which has to be known before the playhead and the
    // markers are placed.
    updatePixelsPerSample();
    updatePlayheadPosition();
    updateMarkers();
}

void VxWaveformSection::focusOfChildComponentChanged(FocusChangeType /*cause*/)
{
    // The frame is drawn differently while the section or one of its children has the focus, so a
    // focus change inside has to repaint it.
    repaint();
}

void VxWaveformSection::paint(juce::Graphics& g)
{
    using Style::VxColourId;
    g.fillAll(m_style->getColour(VxColourId::SectionBackground));
    m_style->drawHighlightFrame(g, m_area.expanded(3).toFloat(), hasKeyboardFocus(true) ? 1 : 0, 1);

    const auto area = m_area;
    g.setColour(m_style->getColour(VxColourId::WaveformMid));
    // The lines at half, a quarter and three quarters of the height form the level grid. An area
    // from y 18 with a height of 100 has them at 68, 43 and 93.
    g.fillRect(area.getX(), static_cast<int>(std::lround(area.getY() + area.getHeight() * 0.5)), area.getWidth(), 1);
    g.setColour(m_style->getColour(VxColourId::WaveformDark));
    g.fillRect(area.getX(), static_cast<int>(std::floor(area.getY() + area.getHeight() * 0.25)), area.getWidth(), 1);
    g.fillRect(area.getX(), static_cast<int>(std::lround(area.getY() + area.getHeight() * 0.75)), area.getWidth(), 1);

    const bool enabled = isEnabled();
    // The zoom buttons follow the enabled state here, and setVisible is called only when something
    // changes, so an ordinary paint leaves them alone.
    for (auto* button : {&m_zoom_in_button, &m_zoom_out_button, &m_zoom_full_button})
        if (button->isVisible() != enabled)
            button->setVisible(enabled);
    if (!enabled)
    {
        // Fourteen lines divide the disabled area into fifteen columns. Multiplying before
        // dividing keeps the rounding from adding up: the lines of a width of 100 fall at 6, 13,
        // 20 and so on, not at multiples of 6.
        for (int i = 1; i <= 14; ++i)
            g.fillRect(area.getX() + i * area.getWidth() / 15, area.getY(), 1, area.getHeight());
        return;
    }

    // The order sets the layers: ruler at the back, issues over it, the waveform on top.
    paintRuler(g);
    paintIssues(g);
    paintThumbnail(g);

    const auto zoomIn = m_zoom_in_button.getBounds();
    // A half transparent backing that covers the waveform behind the zoom buttons. Child
    // components are painted after this method, so the buttons stay on top. The width counts on
    // the zoom in button being leftmost and the full zoom button rightmost.
    g.setColour(juce::Colour(0x77000000));
    g.fillRect(zoomIn.getX() + 3, zoomIn.getY() + 3, std::max(0, m_zoom_full_button.getRight() - zoomIn.getX() - 6),
               std::max(0, zoomIn.getHeight() - 6));
}

void VxWaveformSection::paintRuler(juce::Graphics& g)
{
    using Style::VxColourId;
    const double rate = Lifecycle::getProjectSampleRate();
    if (rate <= 0.0 || m_visible_samples < 1)
        return;
    const auto spacing = rulerSpacingFor(m_visible_samples / rate);
    const int step = rulerTickStep(rate, spacing.interval);
    const std::int64_t end = static_cast<std::int64_t>(m_visible_start) + m_visible_samples;

    // Positions are collected first and drawn in passes, so the faint subdivisions of one tick
    // cannot cover the main line of another.
    std::vector<int> ticks;
    std::vector<int> tickX;
    std::vector<int> subdivisionX;
    // The counter has 64 bits because the last step may go past the end of the int range; the
    // ticks used inside the loop lie before the end and fit an int.
    for (std::int64_t tick = firstRulerTick(m_visible_start, rate, spacing.interval); tick < end; tick += step)
    {
        const int x = xOfSample(static_cast<int>(tick));
        ticks.push_back(static_cast<int>(tick));
        tickX.push_back(x);
        // k = 0 falls on the tick itself and is later covered by its main line. With one second
        // split in two, rate 44100 and scale 0.001, k = 1 lies 22 pixels to the right.
        for (int k = 0; k < spacing.subdivisions; ++k)
            subdivisionX.push_back(
                x + static_cast<int>(std::lround(k * spacing.interval / spacing.subdivisions * rate * m_pixels_per_sample)));
    }

    const juce::Graphics::ScopedSaveState saved(g);
    // The first tick may lie left of the area and labels may run past its right edge; the clip
    // cuts both. The saved state lifts the clip again for what paint draws next.
    g.reduceClipRegion(m_area);
    const auto& font = m_style->getFont(Style::VxFontId::Tiny);
    g.setFont(font);
    g.setColour(m_style->getColour(VxColourId::WaveformDark));
    for (int x : subdivisionX)
        g.fillRect(x, m_area.getY(), 1, m_area.getHeight());
    g.setColour(m_style->getColour(VxColourId::WaveformMid));
    for (int x : tickX)
        g.fillRect(x, m_area.getY(), 1, m_area.getHeight());

    // With whole seconds between the ticks, the milliseconds would always be zero and are left
    // out.
    const bool shortForm = spacing.interval >= 1.0;
    const int labelWidth = static_cast<int>(std::ceil(font.getStringWidthFloat(shortForm ? "00:00" : "00:00.000")));
    const int fontHeight = static_cast<int>(std::lround(font.getHeight()));
    g.setColour(m_style->getColour(VxColourId::Text));
    for (std::size_t i = 0; i < ticks.size(); ++i)
    {
        g.fillRect(tickX[i], m_area.getY(), 1, fontHeight);
        g.drawText(Util::VxStringConverter::samplesToTimeString(ticks[i], shortForm),
                   juce::Rectangle<int>(tickX[i] + 5, m_area.getY(), labelWidth, fontHeight),
                   juce::Justification::centredLeft, true);
    }
}

void VxWaveformSection::paintIssues(juce::Graphics& g)
{
    if (m_visible_samples < 1)
        return;
    const float iconSize = m_style->getDimension(Style::VxDimensionId::ListRowHeight);
    for (const auto& issue : m_issues)
    {
        // Cuts the issue to the view, counted from its start. In a view of 1000 samples from 1000,
        // an issue from 1500 to 2500 becomes 500 to 1000. One from 200 to 500 becomes 0 to -500
        // and is skipped.
        const int first = std::max(0, issue.m_start_sample.get() - m_visible_start);
        const int last = std::min(issue.m_stop_sample.get() - m_visible_start, m_visible_samples);
        if (last < first)
            continue;
        // Every level other than a warning is drawn as an error.
        const bool warning = issue.m_issue_level.get() == Data::VxIssueLevel::Warning;
        const auto base = m_style->getColour(warning ? Style::VxColourId::Warning : Style::VxColourId::Error);
        // Two fifths of the colour's own alpha, 102 for an opaque colour, so the ruler shows
        // through the band.
        const auto alpha = static_cast<juce::uint8>(std::min(255L, std::lround(base.getAlpha() * 0.4)));
        const int x1 = xOfSample(first + m_visible_start);
        const int x2 = xOfSample(last + m_visible_start);
        // At least 4 pixels wide, so a very short issue does not vanish when the whole side is
        // shown.
        const juce::Rectangle<int> band(x1, m_area.getY(), std::max(4, x2 - x1), m_area.getHeight());
        g.setColour(base.withAlpha(alpha));
        g.fillRect(band);
        const auto& icon = m_style->getDrawable(warning ? Style::VxDrawableId::Warning : Style::VxDrawableId::Error);
        if (icon != nullptr)
            icon->drawWithin(g, juce::Rectangle<float>(iconSize, iconSize).withCentre(band.toFloat().getCentre()),
                             juce::RectanglePlacement::stretchToFit, 1.0f);
    }
}

void VxWaveformSection::paintThumbnail(juce::Graphics& g)
{
    const double rate = Lifecycle::getProjectSampleRate();
    if (rate <= 0.0 || m_visible_samples < 1 || m_area.isEmpty())
        return;
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return;
    const int side = lock.getAccess().getCurrentSideIndex();
    const auto coarseType = m_show_preview ? VxAudioThumbnailType::Preview : VxAudioThumbnailType::Master;
    const auto detailedType = m_show_preview ? VxAudioThumbnailType::DetailedPreview : VxAudioThumbnailType::DetailedMaster;
    // The thumbnails are fetched again at each paint, so a switch of the side or an emptied store
    // shows up without further notice. Only the kind being shown is renewed.
    if (m_show_preview)
    {
        m_preview = m_thumbnail_store.getThumbnail(coarseType, side);
        m_detailed_preview = m_thumbnail_store.getThumbnail(detailedType, side);
    }
    else
    {
        m_master = m_thumbnail_store.getThumbnail(coarseType, side);
        m_detailed_master = m_thumbnail_store.getThumbnail(detailedType, side);
    }
    const auto& coarse = m_show_preview ? m_preview : m_master;
    const auto& detailed = m_show_preview ? m_detailed_preview : m_detailed_master;
    // The detailed thumbnail is used only above 0.01 pixels per sample, that is with fewer than
    // 100 samples to a pixel, and only once it is fully loaded. Until then the coarse one fills
    // in.
    const auto& shown = m_pixels_per_sample > 0.01 && detailed->isFullyLoaded() ? detailed : coarse;
    g.setColour(m_style->getColour(m_show_preview ? Style::VxColourId::AccentSecondary : Style::VxColourId::WaveformLight));
    // drawChannels takes its range in seconds, hence the division by the rate. The factor 0.65
    // scales the height, so full level stays clear of the channel's edges.
    shown->drawChannels(g, m_area, m_visible_start / rate, (static_cast<double>(m_visible_start) + m_visible_samples) / rate,
                        0.65f);
}

int VxWaveformSection::sampleAtMouse(const juce::MouseEvent& event)
{
    // Before there is a scale, a pixel cannot be turned into samples, so the visible start stands
    // in.
    if (m_pixels_per_sample <= 0.0)
        return m_visible_start;
    const int x = event.getEventRelativeTo(this).getPosition().getX();
    // At a small scale a few pixels are a great many samples, so the offset is kept in 64 bits
    // until the clamp to the side's length has made it fit an int.
    const auto offset = static_cast<std::int64_t>((x - m_playhead.getWidth() / 2 + 4) / m_pixels_per_sample);
    return static_cast<int>(std::clamp<std::int64_t>(m_visible_start + offset, 0, m_total_samples));
}

void VxWaveformSection::setPlayheadFromMouse(const juce::MouseEvent& event)
{
    m_audio_controller->setPlayheadPosition(sampleAtMouse(event));
}

// Takes the whole distance since the press, not the last movement, and counts it from the start
// kept at the press. Rounding therefore does not add up over a long drag. At scale 0.01, 30 pixels
// to the right take a start of 10000 to 7000.
void VxWaveformSection::scrollBy(int dx)
{
    if (m_pixels_per_sample <= 0.0)
        return;
    const auto start = static_cast<std::int64_t>(std::llround(m_drag_start - dx / m_pixels_per_sample));
    m_visible_start = waveformClampStart(start, m_total_samples, m_visible_samples);
    updatePlayheadPosition();
    updateMarkers();
    repaint();
}

void VxWaveformSection::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    const auto position = event.getEventRelativeTo(this).getPosition();
    // The playhead lies over the waveform area, so it has to be tested first; otherwise a press on
    // it would start a scroll.
    if (m_playhead.isVisible() && m_playhead.getBounds().contains(position))
    {
        const int side = static_cast<int>((m_style->getDimension(Style::VxDimensionId::PlayheadSize)
                                           + m_style->getDimension(Style::VxDimensionId::WaveformRulerHeight))
                                          / 2.0f);
        // The amounts are for top, left, bottom and right. The huge values exceed the playhead's
        // height, so it cannot leave the section upwards or downwards. Sideways it may go over the
        // edge as long as the mean of the two dimensions stays visible.
        m_constrainer.setMinimumOnscreenAmounts(1000000, side, 1000000, side);
        m_dragger.startDraggingComponent(&m_playhead, event);
        m_playhead.setDragging(true);
        m_playhead.repaint();
        m_drag_target = DragTarget::Playhead;
    }
    else if (m_area.contains(position))
    {
        // scrollBy counts from this start for the whole drag, so it is set once per press.
        m_drag_start = m_visible_start;
        m_drag_target = DragTarget::Section;
    }
    else
        m_drag_target = DragTarget::None;
}

void VxWaveformSection::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled() || m_drag_target == DragTarget::None)
        return;
    const auto relative = event.getEventRelativeTo(this);
    const int dx = static_cast<int>(std::lround(relative.position.x - relative.mouseDownPosition.x));
    if (dx == 0)
        return;
    // Dragging the playhead moves only the component; the audio position is set when the button is
    // released.
    if (m_drag_target == DragTarget::Playhead)
        m_dragger.dragComponent(&m_playhead, event, &m_constrainer);
    else
        scrollBy(dx);
}

void VxWaveformSection::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled() || m_drag_target == DragTarget::None)
        return;
    const auto relative = event.getEventRelativeTo(this);
    const int dx = static_cast<int>(std::lround(relative.position.x - relative.mouseDownPosition.x));
    const auto target = m_drag_target;
    // The target is cleared before anything else happens, because updatePlayheadPosition leaves
    // the playhead alone while it counts as dragged. The local copy keeps the target for the
    // choice below.
    m_drag_target = DragTarget::None;
    m_playhead.setDragging(false);
    m_playhead.repaint();
    // A moved section scrolls to its final place, and one clicked without moving sets the playhead
    // there. A dragged playhead passes its place on to the audio controller, while one that was
    // only clicked changes nothing.
    if (target == DragTarget::Section && dx != 0)
        scrollBy(dx);
    else if (target == DragTarget::Section || dx != 0)
        setPlayheadFromMouse(event);
}

void VxWaveformSection::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    m_drag_target = DragTarget::None;
    // Events from markers arrive here through the listener, and eventComponent tells where they
    // began. A double click in a marker's top 20 pixels, by its icon and title, jumps to the exact
    // start of the track; lower down, on the dashed line, it counts as one on the waveform.
    if (auto* marker = dynamic_cast<VxTrackMarker*>(event.eventComponent))
    {
        const auto position = event.getEventRelativeTo(marker).position;
        const float top = static_cast<float>(std::min(marker->getHeight(), 20));
        if (position.x >= 0.0f && position.x < static_cast<float>(marker->getWidth()) && position.y >= 0.0f
            && position.y < top)
        {
            m_audio_controller->setPlayheadPosition(marker->getStartSample());
            return;
        }
    }
    setPlayheadFromMouse(event);
}

void VxWaveformSection::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (!isEnabled())
        return;
    // The stronger direction decides, so one movement either zooms or scrolls. Equal amounts
    // scroll.
    if (std::abs(wheel.deltaY) > std::abs(wheel.deltaX))
    {
        m_zoom = std::clamp(m_zoom - wheel.deltaY * waveformWheelZoomStep, 0.0, 1.0);
        const auto x = static_cast<std::int64_t>(event.getEventRelativeTo(this).position.x);
        const int length = visibleLengthFor(m_zoom, m_total_samples);
        // With the mouse at 200 in an area 800 wide, going from 10000 to 6000 visible samples
        // moves the start by 200 * 4000 / 800 = 1000. The sample 2500 after the old start is then
        // 1500 after the new one, again a quarter of the view. The old visible length is needed
        // for this, so it is replaced only afterwards.
        std::int64_t start = m_visible_start;
        // The sample under the mouse stays about where it was; a zero-wide area has no such sample.
        if (m_area.getWidth() > 0)
            start += x * (m_visible_samples - length) / m_area.getWidth();
        m_visible_samples = length;
        updatePixelsPerSample();
        m_visible_start = waveformClampStart(start, m_total_samples, m_visible_samples);
    }
    else if (m_pixels_per_sample > 0.0)
    {
        // One wheel unit scrolls by 300 pixels whatever the zoom: a delta of 0.1 at scale 0.01
        // moves the start by 3000 samples.
        const auto start =
            static_cast<std::int64_t>(m_visible_start - wheel.deltaX * waveformHorizontalWheelPixels / m_pixels_per_sample);
        m_visible_start = waveformClampStart(start, m_total_samples, m_visible_samples);
    }
    updateMarkers();
    updatePlayheadPosition();
    repaint();
}
} // namespace VX::UI
