#pragma once

#include "Components/AudioThumbnail/VxAudioThumbnailJobData.h"
#include "Components/AudioThumbnail/VxAudioThumbnailSet.h"
#include "Components/AudioThumbnail/VxAudioThumbnailType.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/ThreadPool/VxThreadPoolApplicationMessages.h"
#include "Threading/MutexWrapper.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace VX::ProjectHandling
{
class VxProjectDataAccess;
}

namespace VX::ThreadPool
{
class VxJobControlObject;
}

namespace VX::Waveform
{
class VxIAudioThumbnailSides;

// The waveform overviews of the sides: min/max thumbnails of the digital master (the tracks through their
// effects) and of the analog preview, each coarse and detailed, filled block by block in thread-pool jobs
// and kept per side until cleared. Used on the message thread; the jobs reach it only through getJobData.
class VxAudioThumbnail : public VxMessageListener<VxAudioThumbnail>
{
public:
    // The sides object must outlive this one.
    explicit VxAudioThumbnail(const VxIAudioThumbnailSides& sides);
    ~VxAudioThumbnail() override;

    VxAudioThumbnail(const VxAudioThumbnail&) = delete;
    VxAudioThumbnail& operator=(const VxAudioThumbnail&) = delete;

    // Takes the resolution from the project sample rate and starts every type with an empty set.
    void reset();
    void clearThumbnail(VxAudioThumbnailType type);
    // The type's thumbnail of the side, made empty on first use.
    std::shared_ptr<juce::AudioThumbnail> getThumbnail(VxAudioThumbnailType type, int sideIndex);
    // Sees that the current side's thumbnail of the type gets filled and then calls done once: at once
    // when it already holds samples, else on the message thread after its job has ended. The caller holds
    // the project data for reading. An unknown type raises UndefinedEntity (202); done is not called.
    void generateAsync(ProjectHandling::VxProjectDataAccess& access, VxAudioThumbnailType type,
                       std::function<void()> done);

    // Samples per point of the coarse types: one point per millisecond, 0 before reset or without a rate.
    int getSamplesPerThumbnailSample() const { return m_samples_per_thumbnail_sample; }
    static int resolutionFor(double sampleRate);

    // The job side, on pool workers.
    VxAudioThumbnailJobData getJobData(const Util::VxUuid& jobId);
    void runMasterThumbnailJob(ThreadPool::VxJobControlObject& control);
    void runPreviewThumbnailJob(ThreadPool::VxJobControlObject& control);
    // Each answers false when the job was asked to stop: by the pool, or by the end of its thumbnail.
    static bool createMasterThumbnail(VxAudioThumbnailJobData& job, ThreadPool::VxJobControlObject& control);
    static bool createPreviewThumbnail(VxAudioThumbnailJobData& job, ThreadPool::VxJobControlObject& control);
    static void logThumbnailResult(const VxAudioThumbnailJobData& job);

    void handleMessageThreadPoolJobFinished(const VxMessageThreadPoolJobFinished& message);

private:
    // The jobs' way to this object: a job body runs only while it can pass, and the destructor closes it and
    // waits for the bodies that passed, so that no job outlives its thumbnail, whatever order its owner ends
    // in. Shared with the queued jobs, which may start after the thumbnail has gone.
    class JobGate
    {
    public:
        // Runs the body unless the gate is closed; closing waits until it has returned.
        void passWith(const std::function<void()>& body);
        bool isClosing() const { return m_closing.load(std::memory_order_acquire); }
        void closeAndWait();

    private:
        bool enter();
        void leave();

        std::mutex m_mutex;
        std::condition_variable m_passed;
        int m_passing = 0;
        bool m_closed = false;
        std::atomic<bool> m_closing{false};
    };

    VxAudioThumbnailSet& setOf(VxAudioThumbnailType type);
    VxAudioThumbnailSet makeSet(VxAudioThumbnailType type);
    void queueJob(VxAudioThumbnailType type, std::function<void()> done);

    const VxIAudioThumbnailSides& m_sides;
    std::map<VxAudioThumbnailType, VxAudioThumbnailSet> m_thumbnail_sets;
    const int m_block_size = 2048;
    int m_samples_per_thumbnail_sample = 0;
    juce::AudioFormatManager m_format_manager;
    juce::AudioThumbnailCache m_thumbnail_cache{10};
    std::map<Util::VxUuid, VxAudioThumbnailJobData> m_job_data_map;
    Ostrel::Lib::Threading::MutexWrapper<std::mutex> m_job_data_mutex;
    std::shared_ptr<JobGate> m_job_gate = std::make_shared<JobGate>();
};
} // namespace VX::Waveform
