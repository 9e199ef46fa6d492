/*
 * Plays the current side of the project through the audio device, either from its preview audio or
 * from the tracks' master audio run through effect chains. The audio thread enters at
 * getNextAudioBlock and gives silence rather than wait when a mutex, the project lock or a pause
 * is in its way. Control calls move the playhead, build layouts and chains from the project and
 * publish them for the audio thread to acquire. Their project reads go through tryReadProjectData,
 * except for the input sensitivity, which has its own path.
 */
#include "Components/AudioController/VxAudioController.h"

#include "Components/AudioController/VxStereoBuffer.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ConfigManagement/VxConfigItemId.h"
#include "Infrastructure/ConfigManagement/VxConfigItemRegistry.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Util/TypeName.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxRounding.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>

namespace VX::Audio
{
namespace
{
using ProjectHandling::AccessType;
using ProjectHandling::LockFlags;
using ProjectHandling::VxProjectDataAccess;
using ProjectHandling::VxProjectDataLock;
using StateMachineClient::EventId;
using StateMachineClient::StateId;

// Long enough for any block to end; a pause that waits longer goes on and says so.
constexpr auto controllerPauseTimeout = std::chrono::seconds(2);
// The holder of either mutex holds it for one block or one reading at most.
constexpr auto controllerPausePollInterval = std::chrono::milliseconds(1);
// Chains are prepared for blocks of at least this size, so that no processor grows a buffer while rendering.
constexpr int controllerMinimumChainBlockSize = 4096;
constexpr const char* controllerNoDeviceText = "No audio device is open.";

// Our locks never record an owner thread: an exempt hold excludes nobody, and a caller's own hold must not
// make it fail.
constexpr LockFlags controllerDeferredLock = LockFlags::DeferLock | LockFlags::NoThreadCheck;

// Gives a linear factor: 0 dB is 1 and -20 dB is 0.1. From -100 dB down the result is exactly
// zero.
double controllerGainOfDecibels(double decibels)
{
    return decibels > -100.0 ? std::pow(10.0, decibels * 0.05) : 0.0;
}

// Callers add in 64 bits and saturate here, so a large offset cannot overflow the playhead.
int controllerClampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

int controllerSampleCountOf(const Data::VxSide& side)
{
    return side.getMetadata().m_audio_sample_count.get();
}

int controllerOutputChannels(const juce::AudioSourceChannelInfo& info)
{
    return std::min(info.buffer->getNumChannels(), VxStereoBuffer::ChannelCount);
}

void controllerLogPauseTimeout()
{
    StringConcatCustom text;
    text.appendCString("Playback did not leave its block in time; the project change goes on.");
    logMessage(LogLevelWarning, VxLogCategory::Audio, text);
}
} // namespace

VxAudioController::VxAudioController(std::shared_ptr<VxIAudioControllerProjectData> projectData)
    : m_device_handler(InterfaceManager::getTypedInterface<VxIAudioDeviceHandler>())
    , m_project_data(std::move(projectData))
{
    m_lock_control = std::make_unique<ProjectHandling::VxProjectDataLockControl>(
        Ostrel::Lib::Util::typeNameOf<VxAudioController>(), VX_SOURCE_LOCATION());

    VxMessageHandler::registerMessageCallback(this, &VxAudioController::handleMessageProjectSampleRateChanged);
    VxMessageHandler::registerMessageCallback(this, &VxAudioController::handleMessageLayoutSettingsChanged);
    VxMessageHandler::registerMessageCallback(this, &VxAudioController::handleMessageEffectSettingsChanged);

    m_project_sample_rate = Lifecycle::getProjectSampleRate();

    const auto* threshold = Config::getConfigItem<Config::VxConfigItemId::DefaultInputSensitivity>();
    VX_ASSERT(threshold != nullptr);
    if (threshold != nullptr)
        m_overload_threshold = controllerGainOfDecibels(threshold->get());

    updateInputSensitivity();

    // The player is connected last: once it has its source, blocks may be requested on the audio
    // thread, so the sample rate, threshold and gain need their starting values by then.
    m_device_handler->getAudioDeviceManager().addAudioCallback(&m_player);
    m_player.setSource(this);
}

VxAudioController::~VxAudioController()
{
    // Taking the source away first ends the calls into this object before its members are
    // destroyed.
    m_player.setSource(nullptr);
    m_device_handler->getAudioDeviceManager().removeAudioCallback(&m_player);
    m_lock_control.reset();
    // The chains and the layout go with their handovers; nothing renders any more.
}

void VxAudioController::setRunLevel(Interfaceable::RunLevel)
{
}

void VxAudioController::prepareToPlay(int samplesPerBlockExpected, double sampleRate)
{
    m_device_block_size = samplesPerBlockExpected;
    // The player calls this under its own lock, so no block is being rendered.
    m_left_meter.init(sampleRate);
    m_right_meter.init(sampleRate);
}

void VxAudioController::releaseResources()
{
}

void VxAudioController::getNextAudioBlock(const juce::AudioSourceChannelInfo& bufferToFill)
{
    bufferToFill.clearActiveBufferRegion();
    if (!m_playing)
        return;
    std::unique_lock render(m_render_mutex, std::try_to_lock);
    // The pause count is read after the mutex is taken. A block that began before a pause is
    // therefore waited for, and a later one turns back here. m_playing is read again because a
    // stop may have come in between.
    if (!render.owns_lock() || m_pause_count->load() > 0 || !m_playing)
        return;
    renderBlock(bufferToFill);
}

void VxAudioController::renderBlock(const juce::AudioSourceChannelInfo& info)
{
    if (m_meter_reset_pending.exchange(false))
        resetMetersOnAudioThread();

    // Exempt, so the try always succeeds; should it not, the block stays silent rather than wait.
    VxProjectDataLock lock(controllerDeferredLock, VX_PROJECT_DATA_LOCK_SITE());
    if (!lock.tryLock(AccessType::Read))
        return;
    const Data::VxSide* side = m_project_data->getCurrentSide(lock.getAccess());
    // A missing side counts as length zero. As setPlayheadPosition keeps the playhead at zero or
    // above, the check below then returns before side is dereferenced.
    const int total = side != nullptr ? std::max(controllerSampleCountOf(*side), 0) : 0;
    const int playhead = m_playhead.load();
    if (playhead >= total)
    {
        stopAtEndOfSide(total);
        return;
    }

    // The last block of the side plays what is left and then silence.
    const int count = std::min(info.numSamples, total - playhead);
    if (m_analog_preview)
        renderAnalogPreview(info, *side, count);
    else
        renderDigitalMaster(info, *side, count);

    // Metering comes before the block is cleared for mute or overload, so the meters keep moving
    // while the output is silent.
    meterBlock(info);

    const double magnitude = info.buffer->getMagnitude(info.startSample, info.numSamples);
    // m_overload latches: one block above the linear threshold silences itself and those after it
    // until playback stops.
    if (magnitude > m_overload_threshold)
        m_overload = true;
    if (m_mute || m_overload)
        info.clearActiveBufferRegion();
}

// The preview covers the side as one buffer, so the playhead indexes it directly. With 1000
// preview samples, playhead 900 and count 512, 100 samples are copied and the rest stays silent,
// yet the playhead advances by 512. No effect chain runs here.
int VxAudioController::renderAnalogPreview(const juce::AudioSourceChannelInfo& info, const Data::VxSide& side,
                                           int count)
{
    const auto& preview = side.getPreviewAudio();
    const int playhead = m_playhead.load();
    const int available = std::clamp(preview.getNumSamples() - playhead, 0, count);
    const int channels = std::min(controllerOutputChannels(info), preview.getNumChannels());
    if (available > 0)
        for (int channel = 0; channel < channels; ++channel)
            info.buffer->copyFrom(channel, info.startSample, preview, channel, playhead, available);
    m_playhead += count;
    return count;
}

// Cuts the block into segments, because each track has its own chain. With ranges 0-1000 and
// 1000-3000, playhead 900 and count 512, the first pass renders 100 samples of track 0 and the
// second 412 of track 1. Without a layout the whole count passes as silence.
int VxAudioController::renderDigitalMaster(const juce::AudioSourceChannelInfo& info, const Data::VxSide& side,
                                           int count)
{
    TrackLayout* layout = m_track_layout.acquire();
    int done = 0;
    while (done < count)
    {
        const int position = m_playhead.load();
        int segment = count - done;
        int trackIndex = -1;
        if (layout != nullptr)
        {
            trackIndex = trackIndexAt(layout->ranges, position, m_current_track_index);
            m_current_track_index = trackIndex;
            const auto& ranges = layout->ranges;
            // trackIndexAt may name a track that does not contain the position, such as the last
            // one for a position beyond it, so the range is checked before use.
            if (trackIndex >= 0 && trackIndex < static_cast<int>(ranges.size()) && ranges[trackIndex].contains(position))
            {
                segment = std::min(segment, ranges[trackIndex].getEnd() - position);
            }
            else
            {
                // Not inside a track: silence up to the next track that starts later, if any.
                trackIndex = -1;
                for (const auto& range : ranges)
                    if (range.getStart() > position && !range.isEmpty())
                    {
                        segment = std::min(segment, range.getStart() - position);
                        break;
                    }
            }
        }
        if (trackIndex >= 0)
            renderTrackSegment(info, side, *layout, trackIndex, position, done, segment);
        // A segment has at least one sample, since a containing range ends after the position and
        // the next track starts after it. The loop therefore always ends.
        m_playhead += segment;
        done += segment;
    }
    // The layout pointer is used only between acquire and release, so the release follows the last
    // segment.
    m_track_layout.release();
    return count;
}

void VxAudioController::renderTrackSegment(const juce::AudioSourceChannelInfo& info, const Data::VxSide& side,
                                           TrackLayout& layout, int trackIndex, int position, int offsetInBlock,
                                           int count)
{
    // The layout may be older than the side's track list: an index without a track plays silence.
    if (trackIndex >= side.getTrackCount())
        return;
    const auto& audio = side.getTrackRefConst(trackIndex).getMasterAudio();
    const int offsetInTrack = position - layout.ranges[trackIndex].getStart();
    // If the master audio is shorter than the track's range, the remainder stays silent. The
    // chains still process the whole segment, so an effect's decay can sound on into it.
    const int readable = std::clamp(audio.getNumSamples() - offsetInTrack, 0, count);
    const int outputChannels = controllerOutputChannels(info);
    const int startInBuffer = info.startSample + offsetInBlock;
    if (readable > 0)
        for (int channel = 0; channel < std::min(outputChannels, audio.getNumChannels()); ++channel)
            info.buffer->copyFrom(channel, startInBuffer, audio, channel, offsetInTrack, readable);
    if (outputChannels == 0)
        return;

    // The view refers to the output samples without copying them, so the chains work in place. The
    // side's chain runs before the track's own.
    juce::AudioBuffer<float> view(info.buffer->getArrayOfWritePointers(), outputChannels, startInBuffer, count);
    if (auto* sideChain = m_side_chain.acquire())
        sideChain->processBlock(view);
    m_side_chain.release();
    if (trackIndex < static_cast<int>(layout.chains.size()))
        layout.chains[static_cast<std::size_t>(trackIndex)].processBlock(view);
}

// The meters are driven by the audio thread, and other threads see only the published values. A
// channel the output lacks is not fed, but its meter values are still published.
void VxAudioController::meterBlock(const juce::AudioSourceChannelInfo& info)
{
    const int channels = controllerOutputChannels(info);
    std::array<VxVUMeter*, 2> meters{&m_left_meter, &m_right_meter};
    for (int channel = 0; channel < VxStereoBuffer::ChannelCount; ++channel)
    {
        auto& meter = *meters[static_cast<std::size_t>(channel)];
        const auto index = static_cast<std::size_t>(channel);
        // A reading taken since the previous block restarts the maximum, as if it had been taken here.
        if (m_vu_read_pending[index].exchange(false))
            meter.readVU();
        if (channel < channels)
            meter.process(info.buffer->getReadPointer(channel, info.startSample), info.numSamples);
        m_published_vu[index] = meter.peekVU();
        m_published_peak_hold[index] = meter.readPeakHold();
    }
}

// Runs on the audio thread, so the meters can be reset directly. The playhead rests on the last
// sample, 999 for a side of 1000, and an empty side leaves it at 0.
void VxAudioController::stopAtEndOfSide(int total)
{
    m_playhead.exchange(std::max(total - 1, 0));
    m_playing = false;
    m_overload = false;
    resetMetersOnAudioThread();
}

void VxAudioController::resetMetersOnAudioThread()
{
    m_left_meter.reset();
    m_right_meter.reset();
    for (std::size_t channel = 0; channel < m_published_vu.size(); ++channel)
    {
        m_published_vu[channel] = 0.0f;
        m_published_peak_hold[channel] = 0.0f;
    }
}

// Playback stopped from outside the audio thread: the meters restart from rest with the next block.
void VxAudioController::setPlaybackStopped()
{
    m_playing = false;
    m_overload = false;
    // The meter objects are only marked here, and renderBlock resets them on the audio thread. The
    // published values are zeroed at once, so readers need not wait for the next block.
    m_meter_reset_pending = true;
    for (std::size_t channel = 0; channel < m_published_vu.size(); ++channel)
    {
        m_published_vu[channel] = 0.0f;
        m_published_peak_hold[channel] = 0.0f;
    }
}

void VxAudioController::startPlayback()
{
    int total = 0;
    const bool read = tryReadProjectData([this, &total](const VxProjectDataAccess& access) {
        const Data::VxSide* side = m_project_data->getCurrentSide(access);
        total = side != nullptr ? controllerSampleCountOf(*side) : 0;
    });
    if (!read)
        return;

    // The last sample counts as the end, because stopAtEndOfSide leaves the playhead there: with
    // 1000 samples, a playhead of 999 starts again at 0.
    if (m_playhead >= total - 1)
        setPlayheadPosition(0);

    // Rendering copies project samples one for one, so a device running at another rate would
    // change speed and pitch.
    const double projectRate = m_project_sample_rate;
    if (m_device_handler->getDeviceSampleRate() != projectRate)
        m_device_handler->setDeviceSampleRate(projectRate, true);
    const bool deviceOpen = m_device_handler->getAudioDeviceManager().getCurrentAudioDevice() != nullptr;
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Audio::DeviceError>(
        VX_SOURCE_LOCATION(), deviceOpen, std::string(controllerNoDeviceText));
    if (!deviceOpen)
        return;

    // returnToLastPlayPosition comes back to this position. m_playing is set last because it lets
    // getNextAudioBlock render.
    m_last_play_position = m_playhead.load();
    m_playing = true;
}

void VxAudioController::stopPlayback()
{
    setPlaybackStopped();
}

// The caller must keep the returned pause until its project change is done. The pause is created
// before the wait, as otherwise a new block could start just after its mutex was found free.
VxAudioRenderingPause VxAudioController::stopPlaybackSynchronously()
{
    VxAudioRenderingPause pause(m_pause_count);
    setPlaybackStopped();
    // Both mutexes are held only for a block or a reading; once each has been free, nothing reads the project.
    const auto deadline = std::chrono::steady_clock::now() + controllerPauseTimeout;
    // Each mutex is taken only to learn that its holder has left, then freed at once. Both waits
    // share one deadline, and a timeout still returns the pause.
    for (auto* mutex : {&m_render_mutex, &m_reading_mutex})
    {
        while (!mutex->try_lock())
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                controllerLogPauseTimeout();
                return pause;
            }
            std::this_thread::sleep_for(controllerPausePollInterval);
        }
        mutex->unlock();
    }
    return pause;
}

bool VxAudioController::isPlaying()
{
    return m_playing;
}

void VxAudioController::setPlayAnalogPreview(bool analogPreview)
{
    m_analog_preview = analogPreview;
}

void VxAudioController::setMute(bool mute)
{
    m_mute = mute;
}

bool VxAudioController::isMuted()
{
    return m_mute || m_overload;
}

// Limits the position to the side length last stored by checkPlayheadPosition: with a length of
// 1000, -5 becomes 0 and 5000 becomes 1000. A move also replaces the position that
// returnToLastPlayPosition uses.
void VxAudioController::setPlayheadPosition(int sample)
{
    const int limit = std::max(m_side_sample_count.load(), 0);
    const int position = sample < 0 ? 0 : std::min(sample, limit);
    m_playhead.exchange(position);
    m_last_play_position = position;
    updateCurrentTrack();
    // Every move starts the tracks' chains afresh.
    updateTrackLayout();
    updateCurrentTrack();
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageAudioPlaybackPositionChanged>());
}

void VxAudioController::offsetPlayheadPositionSamples(int samples)
{
    setPlayheadPosition(controllerClampToInt(static_cast<std::int64_t>(m_playhead.load()) + samples));
}

void VxAudioController::offsetPlayheadPositionSeconds(double seconds)
{
    const int offset = Util::roundHalfToEvenToInt(seconds * m_project_sample_rate);
    setPlayheadPosition(controllerClampToInt(static_cast<std::int64_t>(m_playhead.load()) + offset));
}

void VxAudioController::offsetPlayheadPositionRevolutions(int revolutions)
{
    double secondsPerRevolution = 0.0;
    const bool read = tryReadProjectData([this, &secondsPerRevolution](const VxProjectDataAccess& access) {
        const auto* settings = m_project_data->getProjectSettings(access);
        const bool thirtyThree = settings == nullptr
                                 || settings->m_layout.m_record.m_playback_speed.get() == Data::VxPlaybackSpeed::ThirtyThree;
        // One turn takes 60 / (100 / 3) = 1.8 seconds or 60 / 45 = 4 / 3 seconds, and missing
        // settings count as the slower speed. At 48000 Hz, one turn of 1.8 seconds is 86400
        // samples.
        secondsPerRevolution = thirtyThree ? 1.8 : 4.0 / 3.0;
    });
    if (!read)
        return;
    const int offset = Util::roundHalfToEvenToInt(revolutions * secondsPerRevolution * m_project_sample_rate);
    setPlayheadPosition(controllerClampToInt(static_cast<std::int64_t>(m_playhead.load()) + offset));
}

int VxAudioController::stepMillisecondsFor(const juce::ModifierKeys& modifiers)
{
    const int step = modifiers.isShiftDown() ? 100 : 1;
    return modifiers.isAltDown() ? step * 10 : step;
}

void VxAudioController::stepPlayheadPosition(bool forward)
{
    const int step = stepMillisecondsFor(juce::ModifierKeys::currentModifiers);
    const double seconds = (forward ? step : -step) * 0.001;
    const int offset = Util::roundHalfToEvenToInt(seconds * m_project_sample_rate);
    setPlayheadPosition(controllerClampToInt(static_cast<std::int64_t>(m_playhead.load()) + offset));
}

// Finds track borders by adding up sample counts. With tracks of 1000 and 2000 samples, going back
// from 1500 lands on 1000, and going back from 1000 lands on 0, because a border also counts as
// the end of the track before it. Forward from 1000 gives 3000. Beyond the last end, the int
// maximum remains and setPlayheadPosition limits it.
void VxAudioController::skipPlayhead(bool forward)
{
    const std::int64_t playhead = m_playhead.load();
    std::int64_t target = forward ? std::numeric_limits<int>::max() : 0;
    const bool read = tryReadProjectData([&](const VxProjectDataAccess& access) {
        const Data::VxSide* side = m_project_data->getCurrentSide(access);
        if (side == nullptr)
            return;
        std::int64_t start = 0;
        for (const auto& track : side->getTracks())
        {
            const std::int64_t end = start + track.getSampleCount();
            if (forward && end > playhead)
            {
                target = end;
                return;
            }
            if (!forward && end >= playhead)
            {
                target = start;
                return;
            }
            start = end;
        }
    });
    // The move comes after the reader has returned, because setPlayheadPosition starts a project
    // read that needs the reading mutex itself.
    if (read)
        setPlayheadPosition(controllerClampToInt(target));
}

void VxAudioController::returnToLastPlayPosition()
{
    setPlayheadPosition(m_last_play_position);
}

int VxAudioController::getPlayheadPosition()
{
    return m_playhead;
}

// Returns -1 for a bad channel or while stopped, which callers can tell from a level of zero. The
// reading is only noted in m_vu_read_pending, and meterBlock then restarts the maximum on the
// audio thread.
float VxAudioController::getCurrentVUValue(int channel)
{
    VX_ASSERT(channel >= 0);
    VX_ASSERT(channel < VxStereoBuffer::ChannelCount);
    if (channel < 0 || channel >= VxStereoBuffer::ChannelCount || !m_playing)
        return -1.0f;
    const auto index = static_cast<std::size_t>(channel);
    m_vu_read_pending[index] = true;
    return static_cast<float>(m_published_vu[index].load() * m_input_sensitivity_gain.load());
}

float VxAudioController::getCurrentPeakHoldValue(int channel)
{
    VX_ASSERT(channel >= 0);
    VX_ASSERT(channel < VxStereoBuffer::ChannelCount);
    if (channel < 0 || channel >= VxStereoBuffer::ChannelCount || !m_playing)
        return -1.0f;
    const auto index = static_cast<std::size_t>(channel);
    return static_cast<float>(m_published_peak_hold[index].load() * m_input_sensitivity_gain.load());
}

void VxAudioController::StateExit(StateId state, EventPtr)
{
    setPlaybackStopped();
    switch (state)
    {
        case StateId::DiscLayout: break;
        case StateId::ProjectProcessing:
            // Rewinds unless the state was entered to save the project. The event kept by
            // StateEntry decides, not the one that ends the state.
            if (m_project_processing_event != EventId::SaveProject)
                setPlayheadPosition(0);
            break;
        case StateId::GrooveProcessing: break;
        // Setting the playhead to its own position still rebuilds the layout and chains from the
        // project and applies the stored length limit.
        case StateId::TracksProcessing: setPlayheadPosition(m_playhead); break;
        default: VX_ASSERT(!"Unknown StateEvent id in switch case"); break;
    }
}

void VxAudioController::StateEntry(StateId state, EventPtr event)
{
    switch (state)
    {
        case StateId::DiscLayout:
            // This comes first because it refreshes the side length that limits playhead moves.
            checkPlayheadPosition();
            updateTrackLayout();
            updateSideEffects();
            break;
        case StateId::ProjectProcessing:
            m_project_processing_event = event != nullptr ? static_cast<EventId>(event->getId()) : EventId::Invalid;
            setPlaybackStopped();
            break;
        case StateId::GrooveProcessing:
        case StateId::TracksProcessing: setPlaybackStopped(); break;
        default: VX_ASSERT(!"Unknown StateEvent id in switch case"); break;
    }
}

void VxAudioController::handleMessageProjectSampleRateChanged(const VxMessageProjectSampleRateChanged&)
{
    m_project_sample_rate = Lifecycle::getProjectSampleRate();
}

void VxAudioController::handleMessageLayoutSettingsChanged(const VxMessageLayoutSettingsChanged&)
{
    updateInputSensitivity();
}

void VxAudioController::handleMessageEffectSettingsChanged(const VxMessageEffectSettingsChanged&)
{
    updateSideEffects();
    updateTrackLayout();
}

// A pause is waiting for, or holding off, every reading that starts here; a reading already under way
// finishes first.
bool VxAudioController::tryReadProjectData(const ProjectDataReader& reader)
{
    // The mutex is tried, not awaited, so a reading that overlaps another is refused. On false the
    // reader has not run, and callers keep their earlier state.
    std::unique_lock reading(m_reading_mutex, std::try_to_lock);
    if (!reading.owns_lock() || m_pause_count->load() > 0)
        return false;
    // Declared after the mutex guard, the project lock is released before it. A pause that finds
    // the mutex free therefore knows that the project read is over.
    VxProjectDataLock lock(controllerDeferredLock, VX_PROJECT_DATA_LOCK_SITE());
    if (!lock.tryLock(AccessType::Read))
        return false;
    reader(lock.getAccess());
    return true;
}

void VxAudioController::checkPlayheadPosition()
{
    int count = 0;
    const bool read = tryReadProjectData([this, &count](const VxProjectDataAccess& access) {
        const Data::VxSide* side = m_project_data->getCurrentSide(access);
        count = side != nullptr ? controllerSampleCountOf(*side) : 0;
    });
    if (!read)
        return;
    // Stored before the move, which is limited by it. For an empty side, count - 1 is -1 and
    // setPlayheadPosition turns it into 0.
    m_side_sample_count = count;
    if (m_playhead >= count)
        setPlayheadPosition(count - 1);
}

void VxAudioController::updateCurrentTrack()
{
    m_track_layout.readNewest([this](const TrackLayout* layout) {
        if (layout != nullptr)
            m_current_track_index = trackIndexAt(layout->ranges, m_playhead, m_current_track_index);
    });
}

// Tries the previous index first, then gives 0 before the first track, the last index beyond the
// final end and -1 without tracks. A position that no range contains otherwise keeps the previous
// index, so a result does not prove that the track contains the position.
int VxAudioController::trackIndexAt(const std::vector<juce::Range<int>>& ranges, int position, int previous)
{
    const int count = static_cast<int>(ranges.size());
    if (previous >= 0 && previous < count && ranges[static_cast<std::size_t>(previous)].contains(position))
        return previous;
    if (count == 0)
        return -1;
    if (position < ranges.front().getStart())
        return 0;
    if (position > ranges.back().getEnd())
        return count - 1;
    for (int index = 0; index < count; ++index)
        if (ranges[static_cast<std::size_t>(index)].contains(position))
            return index;
    return previous;
}

int VxAudioController::chainBlockSize() const
{
    return std::max(m_device_block_size.load(), controllerMinimumChainBlockSize);
}

// Builds a whole new layout in which ranges and chains share one index per track, each range
// starting where the one before ended. A refused read leaves the published layout in use.
void VxAudioController::updateTrackLayout()
{
    auto layout = std::make_unique<TrackLayout>();
    const bool read = tryReadProjectData([this, &layout](const VxProjectDataAccess& access) {
        const Data::VxSide* side = m_project_data->getCurrentSide(access);
        if (side == nullptr)
            return;
        std::int64_t start = 0;
        for (const auto& track : side->getTracks())
        {
            const std::int64_t end = start + track.getSampleCount();
            const int from = controllerClampToInt(start);
            layout->ranges.emplace_back(from, std::max(from, controllerClampToInt(end)));
            layout->chains.push_back(track.getEffects().createAudioProcessors());
            start = end;
        }
    });
    if (!read)
        return;
    // Preparing after the read keeps the project lock short, and preparing before publishing means
    // the audio thread gets no unprepared chain.
    for (auto& chain : layout->chains)
        chain.prepareToPlay(m_project_sample_rate, chainBlockSize());
    m_track_layout.publish(std::move(layout));
}

void VxAudioController::updateSideEffects()
{
    auto chain = std::make_unique<SignalProcessing::VxAudioProcessorChain>();
    const bool read = tryReadProjectData([this, &chain](const VxProjectDataAccess& access) {
        if (const Data::VxSide* side = m_project_data->getCurrentSide(access))
            *chain = side->getEffects().createAudioProcessors();
    });
    if (!read)
        return;
    // The side's chain is published apart from the track layout, so a playhead move, which
    // replaces the track chains, leaves it running.
    chain->prepareToPlay(m_project_sample_rate, chainBlockSize());
    m_side_chain.publish(std::move(chain));
}

void VxAudioController::updateInputSensitivity()
{
    if (!tryToUpdateInputSensitivity())
        m_input_sensitivity_retry.retryLater();
}

// False means that the project lock was refused, and updateInputSensitivity then asks for a retry.
// Missing settings return true and leave the gain unchanged.
bool VxAudioController::tryToUpdateInputSensitivity()
{
    double sensitivity = 0.0;
    bool read = false;
    // Only a hold of this very thread may be read through: the kind of hold in force is process-wide, and a
    // hold of another thread may end at any moment.
    if (VxProjectDataLock::isHeldByCurrentThread())
    {
        const AccessType held = VxProjectDataLock::getCurrentAccessType();
        if (const auto* settings = m_project_data->getProjectSettings(VxProjectDataAccess(held)))
        {
            sensitivity = settings->m_layout.m_lathe.m_input_sensitivity.get().value();
            read = true;
        }
    }
    else
    {
        VxProjectDataLock lock(controllerDeferredLock, VX_PROJECT_DATA_LOCK_SITE());
        if (!lock.tryLock(AccessType::Read))
            return false;
        if (const auto* settings = m_project_data->getProjectSettings(lock.getAccess()))
        {
            sensitivity = settings->m_layout.m_lathe.m_input_sensitivity.get().value();
            read = true;
        }
    }
    // The sign is reversed: a sensitivity of 20 gives a gain of 0.1, so a higher setting lowers
    // the displayed meter values.
    if (read)
        m_input_sensitivity_gain = controllerGainOfDecibels(-sensitivity);
    return true;
}
} // namespace VX::Audio
