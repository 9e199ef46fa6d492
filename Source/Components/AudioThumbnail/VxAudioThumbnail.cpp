/*
 * Fills waveform thumbnails block by block in thread-pool jobs and tells the caller when a job has
 * ended. generateAsync answers at once from a filled thumbnail or goes on to queueJob, which
 * stores a record under a random id, queues a job with that id and starts it. The worker copies
 * the record, feeds samples to the shared thumbnail and may stop between blocks; the finished
 * message then removes the record and calls done. Threads share the record map under
 * m_job_data_mutex, and the gate keeps job bodies from running past the destructor.
 */
#include "Components/AudioThumbnail/VxAudioThumbnail.h"

#include "Components/AudioThumbnail/VxIAudioThumbnailSides.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/ThreadPool/VxJob.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "Infrastructure/ThreadPool/VxThreadPoolMessages.h"
#include "Infrastructure/ThreadPool/VxThreadPoolPosting.h"
#include "SignalProcessing/Common/VxAudioProcessorChain.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace VX::Waveform
{
namespace
{
using ThreadPool::VxJobControlObject;
using ThreadPool::VxJobGroupId;

// Enlarges the slices of the coarse preview only. At 44100 Hz the resolution is 44, so queueJob
// gets 10 * 2048 * 44 = 901120 samples per slice.
constexpr int thumbnailPreviewBlocksPerSlice = 10;

const char* thumbnailJobName(VxAudioThumbnailType type)
{
    switch (type)
    {
        case VxAudioThumbnailType::Master: return "Generate Master Thumbnail";
        case VxAudioThumbnailType::DetailedMaster: return "Generate Master Detailed Thumbnail";
        case VxAudioThumbnailType::Preview: return "Generate Preview Thumbnail";
        // Leaves the switch for the last return, which also serves a value outside the enum.
        case VxAudioThumbnailType::DetailedPreview: break;
    }
    return "Generate Preview Detailed Thumbnail";
}

bool thumbnailIsKnownType(VxAudioThumbnailType type)
{
    // 0 to 3 are the values of the enumerators; a further type needs a higher limit here.
    return static_cast<int>(type) >= 0 && static_cast<int>(type) <= 3;
}

bool thumbnailJobShouldExit(const VxAudioThumbnailJobData& job, const VxJobControlObject& control)
{
    // The pool's request is read through the control's owner, if it has one; an empty should_stop
    // counts as no request.
    return (control.getOwner() != nullptr && control.getOwner()->shouldExit()) || (job.should_stop && job.should_stop());
}

// Progress of f of n samples within a share that starts at offset, in single precision, truncated.
int thumbnailProgress(int f, int n, int share, int offset)
{
    // With share and offset both 25, f = 4096 of n = 8192 gives 0.5 * 25 + 25 = 37.5, reported as
    // 37. n is never 0 here, because the callers' loops run only while f plus a block is below n.
    return static_cast<int>(static_cast<float>(f) / static_cast<float>(n) * static_cast<float>(share)
                            + static_cast<float>(offset));
}

// Copies count samples of channels 0 and 1 from position from on; what the source does not hold is silence.
void thumbnailCopyTrackSamples(juce::AudioBuffer<float>& work, const juce::AudioBuffer<float>& source, int from,
                               int count)
{
    // With 5000 source samples, from = 4096 and count = 2048 leave 904 available; a start past the
    // end gives 0 instead of a negative count.
    const int available = std::clamp(source.getNumSamples() - from, 0, count);
    for (int channel = 0; channel < 2; ++channel)
    {
        if (channel < source.getNumChannels() && available > 0)
            work.copyFrom(channel, 0, source, channel, from, available);
        if (available < count || channel >= source.getNumChannels())
        {
            // A channel the source lacks is cleared from 0, a short one only behind its copied
            // part. Without this the samples of the previous block would remain in the reused
            // buffer.
            const int start = channel < source.getNumChannels() ? available : 0;
            work.clear(channel, start, count - start);
        }
    }
}

void thumbnailAddBlock(juce::AudioThumbnail& thumbnail, int position, const juce::AudioBuffer<float>& buffer,
                       int offset, int count)
{
    // Through the receiver interface, the only way the jobs feed a thumbnail.
    juce::AudioFormatWriter::ThreadedWriter::IncomingDataReceiver& receiver = thumbnail;
    receiver.addBlock(position, buffer, offset, count);
}

void thumbnailResetReceiver(juce::AudioThumbnail& thumbnail, int samples)
{
    juce::AudioFormatWriter::ThreadedWriter::IncomingDataReceiver& receiver = thumbnail;
    // Drops what the thumbnail held and sets it up for two channels, so it has to come before the
    // first block of a job.
    receiver.reset(2, Lifecycle::getProjectSampleRate(), samples);
}
} // namespace

VxAudioThumbnail::VxAudioThumbnail(const VxIAudioThumbnailSides& sides) : m_sides(sides)
{
    // Job endings arrive as messages; without this registration no record would be removed after
    // its job and no waiting done called.
    VxMessageHandler::registerMessageCallback(this, &VxAudioThumbnail::handleMessageThreadPoolJobFinished);
}

VxAudioThumbnail::~VxAudioThumbnail()
{
    // Has to come first: a body inside the gate uses the record map and this object's other
    // members, which may go only after the last body has returned.
    m_job_gate->closeAndWait();
    // The cache's own end stops its thread with a limit and kills it by force when a loaded machine is slower.
    m_thumbnail_cache.getTimeSliceThread().stopThread(-1);
}

int VxAudioThumbnail::resolutionFor(double sampleRate)
{
    // 44100 Hz gives 44.1, rounded to 44 samples per point; 96000 Hz gives 96.
    return sampleRate > 0.0 ? juce::roundToInt(sampleRate / 1000.0) : 0;
}

void VxAudioThumbnail::reset()
{
    // Must be set before the loop, because makeSet copies the value into each new set.
    m_samples_per_thumbnail_sample = resolutionFor(Lifecycle::getProjectSampleRate());
    m_thumbnail_sets.clear();
    for (auto type : {VxAudioThumbnailType::Master, VxAudioThumbnailType::DetailedMaster, VxAudioThumbnailType::Preview,
                      VxAudioThumbnailType::DetailedPreview})
        clearThumbnail(type);
}

void VxAudioThumbnail::clearThumbnail(VxAudioThumbnailType type)
{
    StringConcatCustom text;
    text.appendCString("Clearing thumbnail. Type:");
    text.append(getEnumValueName(type));
    logMessage(LogLevelInfo, VxLogCategory::Waveform, text);
    // Replacing the set lets go of the type's thumbnails for all sides. A running job holds its
    // own shared pointer and goes on filling the old thumbnail, which getThumbnail no longer
    // returns.
    m_thumbnail_sets[type] = makeSet(type);
}

VxAudioThumbnailSet VxAudioThumbnail::makeSet(VxAudioThumbnailType type)
{
    VxAudioThumbnailSet set;
    set.type = thumbnailIsKnownType(type) ? type : VxAudioThumbnailType::DetailedPreview;
    // A thumbnail divides by its samples per point: without a sample rate the coarse types keep one per sample.
    set.factory = [this](int samplesPerPoint) {
        // The thumbnail keeps references to the format manager and the cache, both members here,
        // so it must not be used after this object has gone.
        return std::make_shared<juce::AudioThumbnail>(std::max(1, samplesPerPoint), m_format_manager, m_thumbnail_cache);
    };
    set.samples_per_thumbnail_sample = m_samples_per_thumbnail_sample;
    return set;
}

VxAudioThumbnailSet& VxAudioThumbnail::setOf(VxAudioThumbnailType type)
{
    const auto found = m_thumbnail_sets.find(type);
    if (found != m_thumbnail_sets.end())
        return found->second;
    // Also serves a call before reset: the resolution is then still 0, and the factory makes
    // coarse thumbnails with one sample per point.
    return m_thumbnail_sets.emplace(type, makeSet(type)).first->second;
}

std::shared_ptr<juce::AudioThumbnail> VxAudioThumbnail::getThumbnail(VxAudioThumbnailType type, int sideIndex)
{
    return setOf(type).getThumbnail(sideIndex);
}

void VxAudioThumbnail::generateAsync(ProjectHandling::VxProjectDataAccess& access, VxAudioThumbnailType type,
                                     std::function<void()> done)
{
    access.doTypeCheck();
    // Checked before setOf, which would otherwise create a set for the unknown value.
    if (!thumbnailIsKnownType(type))
    {
        auto error = ErrorHandling::createErrorData<ErrorHandling::VxErrorData_UndefinedEntity>(VX_SOURCE_LOCATION());
        error->getAdditionalText() = "Unknown VxAudioThumbnailTyper";
        ErrorHandling::VxErrorHandler::addError(error);
        ErrorHandling::VxErrorHandler::raiseError(error);
        return;
    }
    // Asks for samples, not for existence: getThumbnail may already have made an empty thumbnail,
    // and that one still needs a job.
    if (setOf(type).hasThumbnail(m_sides.getCurrentSideIndex()))
    {
        // done must hold a callable, since it is called without a check both here and after a job.
        done();
        return;
    }
    queueJob(type, std::move(done));
}

void VxAudioThumbnail::queueJob(VxAudioThumbnailType type, std::function<void()> done)
{
    ProjectHandling::VxProjectDataAccess(ProjectHandling::AccessType::Read, true).doTypeCheck();
    const int sideIndex = m_sides.getCurrentSideIndex();
    const auto& side = m_sides.getCurrentSide();
    const bool master = isMasterThumbnailType(type);

    VxAudioThumbnailJobData job;
    // The job fills the same object that getThumbnail hands out, so its holders see it grow.
    job.thumbnail = getThumbnail(type, sideIndex);
    job.type = type;
    job.job_id = Util::VxUuid::createRandom();
    // The master count comes from the side's metadata, while the job adds up the tracks
    // themselves; logThumbnailResult compares the two.
    job.expected_samples = master ? side.getMetadata().m_audio_sample_count.get() : side.getPreviewAudio().getNumSamples();
    // Without a sample rate the coarse preview still moves on in slices of its own.
    job.block_size = type == VxAudioThumbnailType::Preview
                         ? thumbnailPreviewBlocksPerSlice * m_block_size * std::max(1, m_samples_per_thumbnail_sample)
                         : m_block_size;
    job.side_index = sideIndex;
    job.side = &side;
    job.done = std::move(done);
    // Captures the gate and not this, so the question needs nothing from the thumbnail object
    // itself.
    job.should_stop = [gate = m_job_gate] { return gate->isClosing(); };
    // Copied now, because job is moved into the map below and the id is still needed for queueing,
    // starting and cleaning up.
    const auto jobId = job.job_id;
    {
        // The record has to be in the map before the job is queued, since the worker looks it up
        // by id as its first step.
        std::lock_guard<Ostrel::Lib::Threading::IMutex> lock(m_job_data_mutex);
        m_job_data_map.emplace(jobId, std::move(job));
    }

    // The id ties the pool's job to the record; the group lets the finished handler tell thumbnail
    // jobs from others.
    ThreadPool::VxMessagePayloadAddThreadPoolJobNoParams payload(
        thumbnailJobName(type), jobId,
        master ? VxJobGroupId::MasterThumbnailGeneration : VxJobGroupId::PreviewThumbnailGeneration);
    // Both job functions touch this only inside passWith. One that starts after the destructor has
    // closed the gate returns without using the pointer.
    if (master)
        payload.setJobFunction([this, gate = m_job_gate](VxJobControlObject& control) {
            gate->passWith([this, &control] { runMasterThumbnailJob(control); });
        });
    else
        payload.setJobFunction([this, gate = m_job_gate](VxJobControlObject& control) {
            gate->passWith([this, &control] { runPreviewThumbnailJob(control); });
        });
    try
    {
        ThreadPool::queueThreadPoolMessage(std::make_shared<ThreadPool::VxTPMessageAddJobNoParam>(payload));
    }
    catch (...)
    {
        // Nothing was queued, so no end will be reported for this record.
        std::lock_guard<Ostrel::Lib::Threading::IMutex> lock(m_job_data_mutex);
        m_job_data_map.erase(jobId);
        // The caller learns of the failure through the exception; done went with the record and is
        // not called.
        throw;
    }
    ThreadPool::startThreadPoolJob(jobId);
}

// Returns a copy, so the job works without holding the mutex and advances position in its own
// record while the one in the map stays as queued.
VxAudioThumbnailJobData VxAudioThumbnail::getJobData(const Util::VxUuid& jobId)
{
    std::lock_guard<Ostrel::Lib::Threading::IMutex> lock(m_job_data_mutex);
    const auto found = m_job_data_map.find(jobId);
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Internal::LogicError>(VX_SOURCE_LOCATION(),
                                                                                      found != m_job_data_map.end());
    // If the verifier returns, the empty record's null thumbnail makes both run methods leave at
    // once.
    if (found == m_job_data_map.end())
        return {};
    return found->second;
}

void VxAudioThumbnail::runMasterThumbnailJob(VxJobControlObject& control)
{
    auto job = getJobData(control.getJobId());
    if (job.thumbnail == nullptr || job.side == nullptr)
        return;
    thumbnailResetReceiver(*job.thumbnail, job.expected_samples);
    // A stopped job is not compared, as its sample count would be expected to fall short.
    if (createMasterThumbnail(job, control))
        logThumbnailResult(job);
}

void VxAudioThumbnail::runPreviewThumbnailJob(VxJobControlObject& control)
{
    auto job = getJobData(control.getJobId());
    if (job.thumbnail == nullptr || job.side == nullptr)
        return;
    thumbnailResetReceiver(*job.thumbnail, job.side->getPreviewAudio().getNumSamples());
    if (createPreviewThumbnail(job, control))
        logThumbnailResult(job);
}

bool VxAudioThumbnail::createMasterThumbnail(VxAudioThumbnailJobData& job, VxJobControlObject& control)
{
    const double sampleRate = Lifecycle::getProjectSampleRate();
    // One side chain serves all tracks in turn, so any state its processors keep carries over from
    // track to track; the track chains are made anew for each track.
    auto sideProcessors = job.side->getEffects().createAudioProcessors();
    sideProcessors.prepareToPlay(sampleRate, -1);

    const auto& tracks = job.side->getTracks();
    // Also keeps the division below from dividing by zero.
    if (tracks.empty())
        return true;
    // Whole numbers only: a maximum of 100 over 3 tracks gives shares of 33 and offsets of 0, 33
    // and 66.
    const int share = control.getMaximum() / static_cast<int>(tracks.size());
    int offset = 0;
    for (const auto& track : tracks)
    {
        const int sample_count = track.getSampleCount();
        const auto& track_master = track.getMasterAudio();
        VX_ASSERT(track_master.getNumSamples() == sample_count);

        auto trackProcessors = track.getEffects().createAudioProcessors();
        trackProcessors.prepareToPlay(sampleRate, sample_count);

        // Without any effect the blocks go straight from the track's buffer, saving the copy.
        const bool direct = sideProcessors.size() == 0 && trackProcessors.size() == 0
                            && track_master.getNumChannels() >= 2 && track_master.getNumSamples() >= sample_count;
        // A direct track never uses the work buffer, so its length is 0.
        juce::AudioBuffer<float> work(2, direct ? 0 : job.block_size);
        int f = 0;
        // Strictly less, so the last block is left for after the loop even when it is full: in
        // blocks of 2048, 5000 samples give two blocks and a rest of 904, and 4096 samples give
        // one block and a rest of 2048.
        while (f + job.block_size < sample_count)
        {
            if (direct)
                thumbnailAddBlock(*job.thumbnail, job.position, track_master, f, job.block_size);
            else
            {
                // Effects change the buffer in place, so they get a copy and the track's own audio
                // stays as it is.
                thumbnailCopyTrackSamples(work, track_master, f, job.block_size);
                sideProcessors.processBlock(work);
                trackProcessors.processBlock(work);
                thumbnailAddBlock(*job.thumbnail, job.position, work, 0, job.block_size);
            }
            // Asked after each block, so a stop takes effect within one block; the samples added
            // so far stay in the thumbnail.
            if (thumbnailJobShouldExit(job, control))
                return false;
            control.setProgress(thumbnailProgress(f, sample_count, share, offset));
            f += job.block_size;
            // f starts at 0 for each track, but position runs on across tracks, which places them
            // one behind the other in the thumbnail.
            job.position += job.block_size;
        }
        // Between 1 and a full block for a track with samples; a track without any gives 0 and
        // adds nothing.
        const int rest = sample_count - f;
        if (rest > 0 && direct)
        {
            thumbnailAddBlock(*job.thumbnail, job.position, track_master, f, rest);
            job.position += rest;
        }
        else if (rest > 0)
        {
            // Shrunk to the rest because processBlock is given the whole buffer and would
            // otherwise also run over samples left from the previous block.
            work.setSize(2, rest, true, true, false);
            thumbnailCopyTrackSamples(work, track_master, f, rest);
            sideProcessors.processBlock(work);
            trackProcessors.processBlock(work);
            thumbnailAddBlock(*job.thumbnail, job.position, work, 0, rest);
            job.position += rest;
        }
        offset += share;
    }
    return true;
}

bool VxAudioThumbnail::createPreviewThumbnail(VxAudioThumbnailJobData& job, VxJobControlObject& control)
{
    // There is a single buffer and no effect chain here, so f and position advance together and
    // blocks go in without a copy.
    const auto& preview = job.side->getPreviewAudio();
    const int n = preview.getNumSamples();
    int f = 0;
    while (f + job.block_size < n)
    {
        thumbnailAddBlock(*job.thumbnail, job.position, preview, f, job.block_size);
        if (thumbnailJobShouldExit(job, control))
            return false;
        control.setProgress(thumbnailProgress(f, n, control.getMaximum(), 0));
        f += job.block_size;
        job.position += job.block_size;
    }
    // Takes the last 1 to block_size samples, or a count of 0 for an empty preview.
    thumbnailAddBlock(*job.thumbnail, job.position, preview, f, n - f);
    job.position += n - f;
    return true;
}

void VxAudioThumbnail::logThumbnailResult(const VxAudioThumbnailJobData& job)
{
    const int actual = static_cast<int>(job.thumbnail->getNumSamplesFinished());
    const int diff = actual - job.expected_samples;

    StringConcatCustom trace;
    trace.appendCString("Thumbnail generation. Type: ");
    trace.append(getEnumValueName(job.type));
    trace.appendCString(", Side:");
    trace.appendInt(job.side_index);
    trace.appendCString(", Samples Wave/Thumbnail:");
    trace.appendInt(job.expected_samples);
    trace.appendCString("/");
    trace.appendInt(actual);
    logMessage(LogLevelTrace, VxLogCategory::Waveform, trace);

    // Tolerates one point's worth of samples: at 44100 Hz a difference of 44 either way passes and
    // 45 is logged as a warning.
    const int limit = resolutionFor(Lifecycle::getProjectSampleRate());
    if (std::abs(diff) > limit)
    {
        StringConcatCustom warning;
        warning.appendCString("Thumbnail generation. Thumbnail has significanlty different sample count than wave. "
                              "Diff: ");
        warning.appendInt(diff);
        warning.appendCString(" samples (");
        // The sign is kept: 441 samples too few out of 44100 read as -1 percent.
        warning.appendDouble(static_cast<float>(diff) / static_cast<float>(job.expected_samples) * 100.0f);
        warning.appendCString("%)");
        logMessage(LogLevelWarning, VxLogCategory::Waveform, warning);
    }
}

void VxAudioThumbnail::JobGate::passWith(const std::function<void()>& body)
{
    if (!enter())
        return;
    // Leaves through a destructor so that a throwing body is counted out too; otherwise m_passing
    // would stay above 0 and closeAndWait would never return.
    struct Leaving
    {
        JobGate& gate;
        ~Leaving() { gate.leave(); }
    };
    const Leaving leaving{*this};
    body();
}

bool VxAudioThumbnail::JobGate::enter()
{
    // Test and count share one lock, so a body is either counted before the gate closes, and
    // waited for, or turned away.
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed)
        return false;
    ++m_passing;
    return true;
}

void VxAudioThumbnail::JobGate::leave()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    --m_passing;
    // Wakes closeAndWait, which checks the count again and sleeps on while other bodies are still
    // inside.
    m_passed.notify_all();
}

void VxAudioThumbnail::JobGate::closeAndWait()
{
    // Raised before the mutex is taken, so running bodies can see the request without a lock;
    // m_closed, set under the mutex, is what keeps new ones out.
    m_closing.store(true, std::memory_order_release);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_closed = true;
    // Must not be reached from inside a body, whose own count would keep it waiting forever.
    m_passed.wait(lock, [this] { return m_passing == 0; });
}

void VxAudioThumbnail::handleMessageThreadPoolJobFinished(const VxMessageThreadPoolJobFinished& message)
{
    const auto control = message.getPayload().getControlObject();
    // Endings of other jobs arrive here too; they have no record and would be logged as errors
    // below.
    if (control.getGroup() != VxJobGroupId::MasterThumbnailGeneration
        && control.getGroup() != VxJobGroupId::PreviewThumbnailGeneration)
        return;

    std::function<void()> done;
    bool found = false;
    {
        std::lock_guard<Ostrel::Lib::Threading::IMutex> lock(m_job_data_mutex);
        const auto entry = m_job_data_map.find(control.getJobId());
        if (entry != m_job_data_map.end())
        {
            found = true;
            // Moved out before the erase, which destroys the record along with the function it
            // holds.
            done = std::move(entry->second.done);
            m_job_data_map.erase(entry);
        }
    }
    if (!found)
    {
        StringConcatCustom text;
        text.appendCString("Finished job not found in m_job_data_map (VxMessageThreadPoolJobFinished): ");
        text.append(message.getPayload().toString());
        logMessage(LogLevelError, VxLogCategory::Waveform, text);
        return;
    }
    // Called with the record gone and the mutex free, so that done may ask for the next thumbnail.
    done();
}
} // namespace VX::Waveform
