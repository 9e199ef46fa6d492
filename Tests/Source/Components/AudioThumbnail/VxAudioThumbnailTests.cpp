/*
 * Drives the thumbnail code in two ways. Some tests call the static create and log functions
 * directly with a hand-filled job and a thumbnail that records its blocks, so positions, counts
 * and peaks can be checked on the test's own thread. The others go through generateAsync, the
 * thread pool and the message loop, where a done callback for a newly started job arrives only
 * while messages are pumped. The shared fixture builds pool, sample rate, project, sides and
 * thumbnail in that order, and stops the jobs before it takes them down.
 */
#include "Components/AudioThumbnail/VxAudioThumbnail.h"
#include "Components/AudioThumbnail/VxIAudioThumbnailSides.h"
#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "Infrastructure/ThreadPool/VxJob.h"
#include "Infrastructure/ThreadPool/VxThreadPoolJobLock.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Source/Components/FileHandlers/AudioTestFiles.h"
#include "Source/Components/ProjectData/ProjectDataFixture.h"
#include "Utilities/VxSourceLocationInfo.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"
#include "Support/PumpMessages.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

using VX::ThreadPool::VxJobControlObject;
using VX::ThreadPool::VxJobGroupId;
using VX::Waveform::VxAudioThumbnail;
using VX::Waveform::VxAudioThumbnailJobData;
using VX::Waveform::VxAudioThumbnailType;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

namespace
{
using ThumbnailType = VxAudioThumbnailType;

// The project's current side, as the project handler will give it.
class ThumbnailTestSides : public VX::Waveform::VxIAudioThumbnailSides
{
public:
    // Keeps only a reference, so the project must outlive this object; TearDown resets the sides
    // before the project for that reason.
    explicit ThumbnailTestSides(VX::Data::VxProjectData& project) : m_project(project) {}

    int getCurrentSideIndex() const override { return current; }
    // Looks the side up afresh on each call, so a change of current takes effect at the next call.
    const VX::Data::VxSide& getCurrentSide() const override { return m_project.getSideRef(current); }

    int current = 0;

private:
    VX::Data::VxProjectData& m_project;
};

// A thumbnail that notes every block it is fed before storing it.
class RecordingThumbnail : public juce::AudioThumbnail
{
public:
    // One addBlock call: position and count are in source samples, and peak is the largest
    // magnitude over the buffer's channels. A count of 0 is a legal entry.
    struct Block
    {
        juce::int64 position;
        int count;
        float peak;
    };

    // The 1 is the number of source samples per thumbnail point, so finished counts come out exact
    // here and are not rounded up to whole points.
    RecordingThumbnail(juce::AudioFormatManager& formats, juce::AudioThumbnailCache& cache)
        : juce::AudioThumbnail(1, formats, cache)
    {
    }

    // Overrides the virtual base method, so it is reached even though the job holds the thumbnail
    // through a base class pointer.
    void addBlock(juce::int64 position, const juce::AudioBuffer<float>& buffer, int offset, int count) override
    {
        float peak = 0.0f;
        // The count check skips the magnitude scan for an empty block, which is then noted with a
        // peak of 0.
        for (int channel = 0; channel < buffer.getNumChannels() && count > 0; ++channel)
            peak = std::max(peak, buffer.getMagnitude(channel, offset, count));
        // Noted whatever the count is; the empty preview case relies on seeing its single block of
        // 0 samples.
        blocks.push_back({position, count, peak});
        juce::AudioThumbnail::addBlock(position, buffer, offset, count);
    }

    std::vector<Block> blocks;
};

// Rises in equal steps from -0.9 at index 0 to just under 0.9 at the last index; with a count of
// 30000, index 15000 gives 0. Almost every sample differs from its neighbours, so a shifted point
// shows up. The count must not be 0.
float thumbnailTestRamp(int index, int count) { return -0.9f + 1.8f * static_cast<float>(index) / static_cast<float>(count); }

class VxAudioThumbnailTest : public Quorvin::Test::ProjectDataFixture
{
protected:
    void SetUp() override
    {
        ProjectDataFixture::SetUp();
        m_pool.create();
        // Must come before the thumbnail's reset() below, which takes its resolution from the
        // project sample rate: 48 samples per point here.
        ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(48000.0));
        m_project.emplace();
        // The sides refer to the project and the thumbnail refers to the sides, so these three are
        // built in this order.
        m_sides.emplace(*m_project);
        m_thumbnail.emplace(*m_sides);
        m_thumbnail->reset();
    }

    void TearDown() override
    {
        // Waits for the workers first, since running jobs read the project's audio, which is
        // released further down.
        InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>()->cancelAllAndWaitForFinishedJobs();
        // Gives end-of-job messages that are already queued 20 ms to be delivered while the
        // thumbnail that handles them still exists.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        m_thumbnail.reset();
        m_pool.destroy();
        m_sides.reset();
        m_project.reset();
        VX::Lifecycle::clearProjectSampleRate();
        ProjectDataFixture::TearDown();
    }

    // Keeps the message loop running while it waits. A plain sleep would block the very thread on
    // which the done callbacks arrive. The limit is 20 seconds, and callers assert on the result
    // so that a timeout ends the test.
    static bool pumpUntil(const std::function<bool()>& condition)
    {
        return Quorvin::Test::pumpMessagesUntil(condition, std::chrono::seconds(20));
    }

    // Asks for the thumbnail as the waveform section does: under a read hold of the project data.
    void generate(ThumbnailType type, std::function<void()> done)
    {
        // The hold lasts only for this call. It is released when generate returns, so a queued job
        // may well start without it.
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessRead, VX_SOURCE_LOCATION());
        VX::ProjectHandling::VxProjectDataAccess access(VX::ProjectHandling::AccessType::Read, true);
        m_thumbnail->generateAsync(access, type, std::move(done));
    }

    // Appends a track whose two channels hold the generator's samples (channel 1 negated and halved).
    VX::Data::VxTrack& addTrack(int side, int samples, const std::function<float(int)>& generator,
                                int bufferSamples = -1)
    {
        // The counter gives each track of a test its own name: t0, t1 and so on.
        auto& stored = m_project->getSideRef(side).addTrack(track("t" + juce::String(m_tracks++), samples));
        auto& audio = stored.getMasterAudio();
        // A negative bufferSamples means the buffer is as long as the track's count. Any other
        // value sets the two apart on purpose, as with a count of 3000 over a buffer of 1000.
        audio.setSize(2, bufferSamples < 0 ? samples : bufferSamples);
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            // The generator is called twice for each index, so it must depend on the index alone
            // and keep no state.
            audio.setSample(0, i, generator(i));
            // The different sign and size make swapped or mixed channels visible, and leave the
            // peak over both channels to channel 0.
            audio.setSample(1, i, -0.5f * generator(i));
        }
        return stored;
    }

    // Declared first, so JUCE's message manager is there before the other members and is destroyed
    // after them.
    juce::ScopedJuceInitialiser_GUI m_juce;
    VX::ThreadPool::VxComponent_ThreadPool m_pool;
    // These are optionals so that SetUp can build them after the pool and the rate, TearDown can
    // drop them in a chosen order, and a test can destroy or replace the thumbnail midway.
    std::optional<VX::Data::VxProjectData> m_project;
    std::optional<ThumbnailTestSides> m_sides;
    std::optional<VxAudioThumbnail> m_thumbnail;
    // No format is registered; the manager and the cache are here because juce::AudioThumbnail's
    // constructor asks for them. Both must outlive the thumbnails made with them.
    juce::AudioFormatManager m_formats;
    juce::AudioThumbnailCache m_cache{2};
    int m_tracks = 0;
};

TEST_F(VxAudioThumbnailTest, ResolutionIsOnePointPerMillisecondAndDetailedTypesKeepEverySample)
{
    // A thousandth of the rate with the fraction dropped: 44100 gives 44.1 and so 44, 88200 gives
    // 88.2 and so 88.
    const std::pair<double, int> rates[] = {{44100.0, 44}, {48000.0, 48}, {88200.0, 88}, {96000.0, 96}, {192000.0, 192}};
    for (const auto& [rate, resolution] : rates)
    {
        ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(rate));
        // The resolution is worked out in reset(), so it has to follow each change of rate.
        m_thumbnail->reset();
        EXPECT_EQ(m_thumbnail->getSamplesPerThumbnailSample(), resolution) << rate;
    }
    // Without a project rate the resolution is 0 rather than some default, so code that divides by
    // it has to allow for that.
    VX::Lifecycle::clearProjectSampleRate();
    m_thumbnail->reset();
    EXPECT_EQ(m_thumbnail->getSamplesPerThumbnailSample(), 0);

    // Filled by hand to show that the type decides: the detailed types answer 1 although 48 is
    // stored in the set, and the other two answer the stored value.
    VX::Waveform::VxAudioThumbnailSet set;
    set.samples_per_thumbnail_sample = 48;
    const std::pair<ThumbnailType, int> perPoint[] = {{ThumbnailType::Master, 48},
                                                      {ThumbnailType::DetailedMaster, 1},
                                                      {ThumbnailType::Preview, 48},
                                                      {ThumbnailType::DetailedPreview, 1}};
    for (const auto& [type, samples] : perPoint)
    {
        set.type = type;
        EXPECT_EQ(set.getSamplesPerThumbnailSample(), samples) << static_cast<int>(type);
    }

    m_log.clear();
    m_thumbnail->clearThumbnail(ThumbnailType::DetailedPreview);
    EXPECT_TRUE(m_log.contains("Clearing thumbnail. Type:DetailedPreview"));
}

TEST_F(VxAudioThumbnailTest, MasterTracksAreFedBackToBackInBlocksWithTheLastOneShortened)
{
    // The lengths cover a track with a short last block (5000 = 2048 + 2048 + 904), one of two
    // full blocks and one of exactly one block. Together they make 11144 samples.
    for (int samples : {5000, 4096, 2048})
        addTrack(0, samples, [](int) { return 0.25f; });

    VxAudioThumbnailJobData job;
    auto recording = std::make_shared<RecordingThumbnail>(m_formats, m_cache);
    job.thumbnail = recording;
    job.block_size = 2048;
    job.side = &m_project->getSideRef(0);
    // No pool takes part here: the control object is made on its own, and createMasterThumbnail
    // runs to its end on the test's thread.
    VxJobControlObject control(nullptr, VX::Util::VxUuid::createRandom(), VxJobGroupId::MasterThumbnailGeneration);
    std::vector<int> progress;
    // Notes each value as it is reported, so the order of the progress steps is checked as well as
    // the values.
    control.setProgressFunction([&](VxJobControlObject& reported) { progress.push_back(reported.getValue()); });
    recording->reset(2, 48000.0, 11144);

    ASSERT_TRUE(VxAudioThumbnail::createMasterThumbnail(job, control));
    std::vector<std::pair<juce::int64, int>> fed;
    for (const auto& block : recording->blocks)
        fed.emplace_back(block.position, block.count);
    // A block never runs across two tracks. The first track ends with 904 samples at 4096, and the
    // second starts at 4096 + 904 = 5000, not at the next multiple of 2048.
    EXPECT_THAT(fed, ElementsAre(std::pair<juce::int64, int>{0, 2048}, std::pair<juce::int64, int>{2048, 2048},
                                 std::pair<juce::int64, int>{4096, 904}, std::pair<juce::int64, int>{5000, 2048},
                                 std::pair<juce::int64, int>{7048, 2048}, std::pair<juce::int64, int>{9096, 2048}));
    // The job's position counts on across tracks, so it ends at the sum of their lengths.
    EXPECT_EQ(job.position, 11144);
    // Three tracks share 100 as 33 each: 0 and 2048/5000 of the first share, then the second's start.
    EXPECT_THAT(progress, ElementsAre(0, 13, 33));
    EXPECT_EQ(recording->getNumSamplesFinished(), 11144);
}

TEST_F(VxAudioThumbnailTest, TheMasterPassesTheSideAndTrackEffects)
{
    auto& stored = addTrack(0, 3000, [](int) { return 0.8f; });
    // An ASSERT in this lambda leaves only the lambda, not the test; it keeps a missing gain
    // effect from being dereferenced.
    const auto setGain = [](const VX::Data::VxAudioEffectsContainer& effects, double decibels) {
        auto gain = effects.getEffect<VX::Data::VxAudioEffectGain>();
        ASSERT_NE(gain, nullptr);
        gain->getEffectEnabled().assign(true);
        ASSERT_TRUE(gain->getAudioGain().set(VX::Util::Units::decibel_t(decibels),
                                             Ostrel::Typewrapper::NotificationOptions::None,
                                             Ostrel::Typewrapper::ChangeOrigin::Setter));
    };
    // The gains multiply: -6.0206 dB is a factor of 0.5 and -12.0412 dB one of 0.25, so 0.8
    // becomes 0.8 * 0.5 * 0.25 = 0.1. Leaving out either stage would give 0.2 or 0.4.
    setGain(m_project->getSideRef(0).getEffects(), -6.0206);
    setGain(stored.getEffects(), -12.0412);

    VxAudioThumbnailJobData job;
    auto recording = std::make_shared<RecordingThumbnail>(m_formats, m_cache);
    job.thumbnail = recording;
    job.block_size = 2048;
    job.side = &m_project->getSideRef(0);
    VxJobControlObject control(nullptr, VX::Util::VxUuid::createRandom(), VxJobGroupId::MasterThumbnailGeneration);
    recording->reset(2, 48000.0, 3000);
    ASSERT_TRUE(VxAudioThumbnail::createMasterThumbnail(job, control));
    // 3000 samples make blocks of 2048 and 952, so the gain is checked on a shortened block too.
    ASSERT_EQ(recording->blocks.size(), 2u);
    for (const auto& block : recording->blocks)
        EXPECT_NEAR(block.peak, 0.1f, 1e-4f);
}

TEST_F(VxAudioThumbnailTest, ATrackBufferShorterThanItsCountIsReadAsFarAsItGoesThenSilence)
{
    // The track claims 3000 samples while its buffer holds 1000. The first block then has 1000
    // real samples followed by 1048 of silence, and the second block of 952 is silent throughout.
    addTrack(0, 3000, [](int) { return 0.5f; }, 1000);
    VxAudioThumbnailJobData job;
    auto recording = std::make_shared<RecordingThumbnail>(m_formats, m_cache);
    job.thumbnail = recording;
    job.block_size = 2048;
    job.side = &m_project->getSideRef(0);
    VxJobControlObject control(nullptr, VX::Util::VxUuid::createRandom(), VxJobGroupId::MasterThumbnailGeneration);
    recording->reset(2, 48000.0, 3000);
    {
        // The length mismatch trips an assertion inside the call. With this mode it is only
        // written to the log, where the test looks for it; the braces put the former mode back
        // straight afterwards.
        VX::Util::VxTemporaryAssertionModeChanger reportOnly(VX::Util::VxAssertionMode::AssertionsDisabled);
        ASSERT_TRUE(VxAudioThumbnail::createMasterThumbnail(job, control));
    }
    EXPECT_TRUE(m_log.contains("track_master.getNumSamples() == sample_count"));
    ASSERT_EQ(recording->blocks.size(), 2u);
    EXPECT_EQ(recording->blocks[0].count, 2048);
    EXPECT_FLOAT_EQ(recording->blocks[0].peak, 0.5f);
    EXPECT_EQ(recording->blocks[1].count, 952);
    // Compared exactly, since the missing part must be true zeros and not leftovers from the block
    // before.
    EXPECT_EQ(recording->blocks[1].peak, 0.0f);
}

TEST_F(VxAudioThumbnailTest, AStoppedJobEndsAfterTheBlockItHasJustAdded)
{
    addTrack(0, 5000, [](int) { return 0.1f; });
    // The samples are left unset because only the number of blocks is checked.
    m_project->getSideRef(0).getPreviewAudio().setSize(2, 5000);
    // Never handed to the pool, so its two empty functions don't matter. It is needed only for a
    // control object whose owner has been told to exit.
    VX::ThreadPool::VxJob owner("Stopped", VX::Util::VxUuid::createRandom(), VxJobGroupId::MasterThumbnailGeneration,
                                [](VxJobControlObject&) {}, [](VxJobControlObject&) {});
    owner.signalJobShouldExit();

    for (bool master : {true, false})
    {
        VxAudioThumbnailJobData job;
        auto recording = std::make_shared<RecordingThumbnail>(m_formats, m_cache);
        job.thumbnail = recording;
        job.block_size = 2048;
        job.side = &m_project->getSideRef(0);
        recording->reset(2, 48000.0, 5000);
        const bool completed = master ? VxAudioThumbnail::createMasterThumbnail(job, owner.getControlObject())
                                      : VxAudioThumbnail::createPreviewThumbnail(job, owner.getControlObject());
        EXPECT_FALSE(completed) << master;
        // 5000 samples would take three blocks. One block shows that the exit request is looked at
        // after a block is added, so even a job stopped beforehand adds its first one.
        EXPECT_EQ(recording->blocks.size(), 1u) << master;
    }
}

TEST_F(VxAudioThumbnailTest, PreviewSlicesEndWithWhatIsLeftAndAnEmptyBufferGivesOneEmptyBlock)
{
    auto& preview = m_project->getSideRef(0).getPreviewAudio();
    struct SliceCase
    {
        int samples;
        std::vector<int> counts;
    };
    // An exact multiple of the block size, 4096, gets no empty block at its end, yet an empty
    // buffer still gives one block of 0 samples.
    const SliceCase cases[] = {{5000, {2048, 2048, 904}}, {4096, {2048, 2048}}, {0, {0}}};
    for (const auto& entry : cases)
    {
        preview.setSize(2, entry.samples);
        preview.clear();
        VxAudioThumbnailJobData job;
        auto recording = std::make_shared<RecordingThumbnail>(m_formats, m_cache);
        job.thumbnail = recording;
        job.block_size = 2048;
        job.side = &m_project->getSideRef(0);
        VxJobControlObject control(nullptr, VX::Util::VxUuid::createRandom(), VxJobGroupId::PreviewThumbnailGeneration);
        recording->reset(2, 48000.0, entry.samples);
        ASSERT_TRUE(VxAudioThumbnail::createPreviewThumbnail(job, control));
        std::vector<int> counts;
        for (const auto& block : recording->blocks)
            counts.push_back(block.count);
        EXPECT_EQ(counts, entry.counts) << entry.samples;
    }
}

TEST_F(VxAudioThumbnailTest, TheResultLogWarnsOnlyBeyondTheResolution)
{
    struct ResultCase
    {
        int expected;
        int actual;
        const char* warning;
    };
    // The gap is actual minus expected: 479900 - 480000 = -100, and -100 / 480000 is -0.0208333
    // percent. The last case is 48 samples apart, one millisecond point at 48000 Hz, and must stay
    // quiet.
    const ResultCase cases[] = {{480000, 480000, nullptr},
                                {480000, 479900, "Diff: -100 samples (-0.0208333%)"},
                                {480048, 480000, nullptr}};
    for (const auto& entry : cases)
    {
        VxAudioThumbnailJobData job;
        job.thumbnail = std::make_shared<juce::AudioThumbnail>(1, m_formats, m_cache);
        job.thumbnail->reset(2, 48000.0, entry.expected);
        juce::AudioBuffer<float> silence(2, entry.actual);
        silence.clear();
        // One silent block is enough to set the finished count that the log compares with
        // expected_samples.
        job.thumbnail->addBlock(0, silence, 0, entry.actual);
        job.type = ThumbnailType::DetailedPreview;
        job.side_index = 1;
        job.expected_samples = entry.expected;
        m_log.clear();
        VxAudioThumbnail::logThumbnailResult(job);
        EXPECT_TRUE(m_log.contains("Thumbnail generation. Type: DetailedPreview, Side:1, Samples Wave/Thumbnail:"
                                   + std::to_string(entry.expected) + "/" + std::to_string(entry.actual)));
        // Must match the logged text letter for letter; otherwise the cases that expect no warning
        // would pass without checking anything.
        const std::string warning = "Thumbnail generation. Thumbnail has significanlty different sample count than "
                                    "wave. ";
        if (entry.warning != nullptr)
            EXPECT_TRUE(m_log.contains(warning + entry.warning)) << entry.actual;
        else
            EXPECT_FALSE(m_log.contains(warning)) << entry.actual;
    }
}

// Writes the two channels one after the other as little-endian 32-bit floats.
void thumbnailTestWriteChannels(const juce::File& file, const std::vector<std::vector<float>>& channels)
{
    juce::FileOutputStream stream(file);
    ASSERT_TRUE(stream.openedOk());
    // JUCE opens an existing file for appending, so the stream is moved to the start and cut off
    // there before writing.
    stream.setPosition(0);
    stream.truncate();
    for (const auto& channel : channels)
        for (float value : channel)
            stream.writeFloat(value);
}

// Every point of the thumbnail: min and max of channel 0, then of channel 1.
void thumbnailTestWritePoints(const juce::File& file, const juce::AudioThumbnail& thumbnail, int points,
                              int samplesPerPoint, double rate)
{
    juce::FileOutputStream stream(file);
    ASSERT_TRUE(stream.openedOk());
    stream.setPosition(0);
    stream.truncate();
    for (int point = 0; point < points; ++point)
    {
        // Aims half a sample into the point, so that rounding the time back to an index can't land
        // on the point before. Point 1 at 48 samples per point is asked for at 48.5 / 48000
        // seconds.
        const double time = (point * static_cast<double>(samplesPerPoint) + 0.5) / rate;
        for (int channel = 0; channel < 2; ++channel)
        {
            float low = 0.0f;
            float high = 0.0f;
            // Equal start and end times ask for a single point. The values go out as low then high
            // for each channel, the order in which the script reshapes them.
            thumbnail.getApproximateMinMax(time, time, channel, low, high);
            stream.writeFloat(low);
            stream.writeFloat(high);
        }
    }
}

// Checks every point against the min and max of its samples, computed here from the signal itself. Points
// of blocks that do not start on a point boundary cover a window shifted by less than a point.
const char* const thumbnailTestCheckScript = R"PY(
import json, sys
import numpy as np
folder = sys.argv[1]
report = {}
for entry in json.load(open(folder + '/meta.json')):
    x = np.fromfile(folder + '/' + entry['source'], dtype='<f4').reshape(2, -1)
    n = x.shape[1]
    s = entry['spp']
    t = np.rint(np.fromfile(folder + '/' + entry['thumb'], dtype='<f4').reshape(-1, 2, 2) * 128).astype(int)
    q = lambda v: int(np.rint(v * 127))
    bad = 0 if t.shape[0] == -(-n // s) else 1000000
    for c in range(2):
        for i in range(t.shape[0]):
            a = i * s
            if entry['aligned']:
                w = x[c, a:min(a + s, n)]
                lo_min = hi_min = q(w.min())
                lo_max = hi_max = q(w.max())
            else:
                w = x[c, a:min(a + 2 * s, n)]
                lo_min, hi_max = q(w.min()), q(w.max())
                hi_min, lo_max = (q(x[c, a + s - 1]),) * 2 if a + 2 * s <= n else (hi_max, lo_min)
            low, high = t[i, c]
            if low < lo_min - 1 or low > hi_min + 1 or high < lo_max - 1 or high > hi_max + 1:
                bad += 1
    report[entry['name']] = bad
print(json.dumps(report))
)PY";

// Runs all four types from request to finished thumbnail, then lets a Python script compare each
// point with the signal. JUCE keeps thumbnail levels in eight bits, so the script scales samples
// by 127, thumbnail values by 128, and allows one step of difference.
TEST_F(VxAudioThumbnailTest, ThumbnailsHoldTheMinimaAndMaximaOfTheSidesAudioPerPoint)
{
    constexpr double rate = 48000.0;
    constexpr int rampSamples = 30000;
    constexpr int sineSamples = 20000;
    constexpr int previewSamples = 50000;
    const auto sine = [rate](int i) {
        return 0.8f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate));
    };
    addTrack(0, rampSamples, [](int i) { return thumbnailTestRamp(i, rampSamples); });
    addTrack(0, sineSamples, sine);
    VX::Data::VxTrack& ramp = m_project->getSideRef(0).getTracks().front();
    // The ramp goes without any effect, the sine through its track's gain stage at 0 dB.
    for (const VX::Data::VxAudioEffectsContainer* effects : {&m_project->getSideRef(0).getEffects(), &ramp.getEffects()})
        effects->getEffect<VX::Data::VxAudioEffectGain>()->getEffectEnabled().assign(false);
    auto& preview = m_project->getSideRef(0).getPreviewAudio();
    preview.setSize(2, previewSamples);
    for (int i = 0; i < previewSamples; ++i)
    {
        // At 48000 Hz a 1000 Hz sine repeats every 48 samples, so each full Preview point spans
        // one whole cycle and should reach close to -0.7 and 0.7.
        preview.setSample(0, i, 0.7f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * i / rate)));
        preview.setSample(1, i, thumbnailTestRamp(i, previewSamples));
    }

    int done = 0;
    for (auto type : {ThumbnailType::Master, ThumbnailType::DetailedMaster, ThumbnailType::Preview,
                      ThumbnailType::DetailedPreview})
        generate(type, [&done] { ++done; });
    // Nothing has pumped messages yet, so no callback may have run, however quickly the jobs
    // finished.
    EXPECT_EQ(done, 0);
    ASSERT_TRUE(pumpUntil([&] { return done == 4; }));

    std::vector<std::vector<float>> master(2);
    // Built from the formulas and not read back from the tracks. The second track follows at once,
    // so its sine starts again from index 0 at sample 30000.
    for (int i = 0; i < rampSamples + sineSamples; ++i)
    {
        const float value = i < rampSamples ? thumbnailTestRamp(i, rampSamples) : sine(i - rampSamples);
        master[0].push_back(value);
        master[1].push_back(-0.5f * value);
    }
    std::vector<std::vector<float>> previewChannels(2);
    for (int channel = 0; channel < 2; ++channel)
        previewChannels[channel].assign(preview.getReadPointer(channel), preview.getReadPointer(channel) + previewSamples);
    thumbnailTestWriteChannels(m_work.getChildFile("master.f32"), master);
    thumbnailTestWriteChannels(m_work.getChildFile("preview.f32"), previewChannels);

    struct Written
    {
        ThumbnailType type;
        const char* name;
        const char* source;
        int samples;
        int perPoint;
        // False means a point's window may start up to 47 samples late. The script then takes the
        // extremes of 96 samples as outer limits and requires the window to include sample a + 47,
        // which each such window holds whatever its shift.
        bool aligned;
    };
    const Written written[] = {{ThumbnailType::Master, "Master", "master.f32", 50000, 48, false},
                               {ThumbnailType::DetailedMaster, "DetailedMaster", "master.f32", 50000, 1, true},
                               {ThumbnailType::Preview, "Preview", "preview.f32", 50000, 48, true},
                               {ThumbnailType::DetailedPreview, "DetailedPreview", "preview.f32", 50000, 1, true}};
    juce::Array<juce::var> meta;
    for (const auto& entry : written)
    {
        const auto thumbnail = m_thumbnail->getThumbnail(entry.type, 0);
        // At 48 samples per point JUCE counts finished samples in whole points, so the count may
        // exceed 50000: 1042 points make 50016. The log check further down leaves the second
        // number open for the same reason.
        EXPECT_GE(thumbnail->getNumSamplesFinished(), entry.samples) << entry.name;
        EXPECT_EQ(thumbnail->getNumChannels(), 2) << entry.name;
        const juce::String thumbName = juce::String(entry.name) + ".f32";
        // Rounds up so that a partly filled last point is included: 50000 samples at 48 give 1042
        // points, the last with 32 samples. The script expects the same number.
        thumbnailTestWritePoints(m_work.getChildFile(thumbName), *thumbnail,
                                 (entry.samples + entry.perPoint - 1) / entry.perPoint, entry.perPoint, rate);
        // DynamicObject is reference counted; the var made from it below takes over ownership, so
        // there is no delete.
        auto* object = new juce::DynamicObject();
        object->setProperty("name", entry.name);
        object->setProperty("source", entry.source);
        object->setProperty("thumb", thumbName);
        object->setProperty("spp", entry.perPoint);
        object->setProperty("aligned", entry.aligned);
        meta.add(juce::var(object));
    }
    ASSERT_TRUE(m_work.getChildFile("meta.json").replaceWithText(juce::JSON::toString(juce::var(meta))));

    // With -c the first argument after the script text becomes sys.argv[1], the folder that holds
    // meta.json and the sample files.
    const auto result = AudioTestFiles::runTool({"/usr/bin/python3", "-c", thumbnailTestCheckScript, m_work.getFullPathName()}, false);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto report = juce::JSON::parse(result.output);
    // The report gives the number of bad values per thumbnail, with 1000000 added when the number
    // of points is wrong.
    for (const auto& entry : written)
        EXPECT_EQ(static_cast<int>(report[entry.name]), 0) << entry.name << " " << result.output;
    EXPECT_TRUE(m_log.contains("Thumbnail generation. Type: Master, Side:0, Samples Wave/Thumbnail:50000/"));

    // A thumbnail holding samples answers at once, without a job.
    m_log.clear();
    generate(ThumbnailType::Master, [&done] { ++done; });
    // Checked without pumping: here done runs inside the call itself, unlike the four requests
    // above.
    EXPECT_EQ(done, 5);
    EXPECT_FALSE(m_log.contains("Generate Master Thumbnail"));
}

TEST_F(VxAudioThumbnailTest, DoneMayAskForTheNextThumbnailAndEveryEndCallsDoneOnce)
{
    addTrack(0, 3000, [](int) { return 0.3f; });
    m_project->getSideRef(0).getPreviewAudio().setSize(2, 3000);
    int masterDone = 0;
    int previewDone = 0;
    // The second request is made from within the first one's callback, so the end of a job must be
    // handled in a way that allows generateAsync to be entered again.
    generate(ThumbnailType::Master, [&] {
        ++masterDone;
        generate(ThumbnailType::Preview, [&] { ++previewDone; });
    });
    ASSERT_TRUE(pumpUntil([&] { return previewDone == 1; }));
    EXPECT_EQ(masterDone, 1);

    // A job the pool discards still ends, once.
    int discardedDone = 0;
    {
        VX::ThreadPool::VxThreadPoolJobLock discarding(1, {VxJobGroupId::StandAlone}, VX_SOURCE_LOCATION());
        generate(ThumbnailType::DetailedMaster, [&] { ++discardedDone; });
    }
    ASSERT_TRUE(pumpUntil([&] { return discardedDone == 1; }));

    // A job cancelled before it ran ends, once, and leaves no result line.
    int cancelledDone = 0;
    m_log.clear();
    {
        // Held so that the job cannot start before the cancel reaches it; otherwise it might run
        // and write its result line.
        VX::ThreadPool::VxThreadPoolJobLock holding(0, {VxJobGroupId::PreviewThumbnailGeneration}, VX_SOURCE_LOCATION());
        generate(ThumbnailType::DetailedPreview, [&] { ++cancelledDone; });
        InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>()->cancelAndWaitForFinishedJobs(
            {VxJobGroupId::PreviewThumbnailGeneration}, VX_SOURCE_LOCATION());
    }
    ASSERT_TRUE(pumpUntil([&] { return cancelledDone == 1; }));
    EXPECT_FALSE(m_log.contains("Thumbnail generation. Type: DetailedPreview"));
    // Pumps a little longer so that a second, late callback would still be counted; the sum below
    // would then be 5 instead of 4.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(discardedDone + cancelledDone + masterDone + previewDone, 4);
    EXPECT_FALSE(m_log.contains("Finished job not found"));
}

TEST_F(VxAudioThumbnailTest, ClearingDuringAJobGivesANewThumbnailWhileTheJobFinishesTheOld)
{
    addTrack(0, 6000, [](int) { return 0.4f; });
    int done = 0;
    std::shared_ptr<juce::AudioThumbnail> filled;
    {
        // Keeps the job waiting until the old thumbnail has been fetched and cleared, so the clear
        // is certain to come before the job's work.
        VX::ThreadPool::VxThreadPoolJobLock holding(0, {VxJobGroupId::MasterThumbnailGeneration}, VX_SOURCE_LOCATION());
        generate(ThumbnailType::DetailedMaster, [&] { ++done; });
        // Has to be fetched before the clear, since a later call returns the new thumbnail. The
        // shared pointer keeps the old one alive for the checks.
        filled = m_thumbnail->getThumbnail(ThumbnailType::DetailedMaster, 0);
        m_thumbnail->clearThumbnail(ThumbnailType::DetailedMaster);
    }
    ASSERT_TRUE(pumpUntil([&] { return done == 1; }));
    const auto fresh = m_thumbnail->getThumbnail(ThumbnailType::DetailedMaster, 0);
    EXPECT_NE(fresh, filled);
    EXPECT_EQ(fresh->getNumSamplesFinished(), 0);
    // The job fills the thumbnail it was started with, so all 6000 samples land in the old one and
    // the new one stays empty.
    EXPECT_EQ(filled->getNumSamplesFinished(), 6000);
    EXPECT_TRUE(m_log.contains("Thumbnail generation. Type: DetailedMaster, Side:0, Samples Wave/Thumbnail:6000/6000"));
}

// The job is held until the thumbnail has gone: when it starts at last, it must leave the thumbnail alone.
TEST_F(VxAudioThumbnailTest, AJobThatStartsAfterItsThumbnailHasGoneDoesNothing)
{
    addTrack(0, 6000, [](int) { return 0.4f; });
    int done = 0;
    std::shared_ptr<juce::AudioThumbnail> target;
    for (const auto type : {ThumbnailType::DetailedMaster, ThumbnailType::DetailedPreview})
    {
        SCOPED_TRACE(getEnumValueName(type));
        m_project->getSideRef(0).getPreviewAudio().setSize(2, 6000);
        // Made anew each round, because the round before ended by destroying it.
        m_thumbnail.emplace(*m_sides);
        m_thumbnail->reset();
        // The lock must name the group the job will join, or the job could start before the
        // thumbnail is gone.
        const auto group = VX::Waveform::isMasterThumbnailType(type) ? VxJobGroupId::MasterThumbnailGeneration
                                                                       : VxJobGroupId::PreviewThumbnailGeneration;
        {
            VX::ThreadPool::VxThreadPoolJobLock holding(0, {group}, VX_SOURCE_LOCATION());
            generate(type, [&done] { ++done; });
            target = m_thumbnail->getThumbnail(type, 0);
            m_thumbnail.reset();
        }
        auto* pool = InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>();
        // Done is expected never to come, so the wait is for the pool to have no job left in this
        // group.
        ASSERT_TRUE(pumpUntil([pool, group] { return !pool->hasJobGroup(group); }));
        EXPECT_EQ(target->getNumSamplesFinished(), 0);
        EXPECT_EQ(done, 0);
    }
}

TEST_F(VxAudioThumbnailTest, UnknownTypesRaiseUndefinedEntityAndOtherGroupsEndsAreIgnored)
{
    bool called = false;
    std::shared_ptr<VX::ErrorHandling::VxErrorData_Base> error;
    try
    {
        generate(static_cast<ThumbnailType>(4), [&] { called = true; });
    }
    catch (const VX::ErrorHandling::VxError& raised)
    {
        error = raised.getErrorData();
    }
    // Also catches the case where nothing was thrown, since error is then still null.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->getErrorCode(), VX::ErrorHandling::ErrorCode::Internal::UndefinedEntity);
    EXPECT_EQ(error->getAdditionalText(), "Unknown VxAudioThumbnailTyper");
    EXPECT_FALSE(called);

    m_log.clear();
    // The order matters, as the log is not cleared in between: the ignored group has to come
    // first, while the message is still absent. The random job id below matches no job, so the
    // preview group has to report it.
    for (auto group : {VxJobGroupId::GrooveProcessing, VxJobGroupId::PreviewThumbnailGeneration})
    {
        VxJobControlObject control(nullptr, VX::Util::VxUuid::createRandom(), group);
        VxMessageThreadPoolJobFinished message{VX::ThreadPool::VxMessagePayloadThreadPoolJobControlObject(control)};
        // Sent synchronously, so the handler has finished before the log is read.
        VxMessageHandler::postMessageSync(message);
        EXPECT_EQ(m_log.contains("Finished job not found in m_job_data_map (VxMessageThreadPoolJobFinished): "),
                  group == VxJobGroupId::PreviewThumbnailGeneration);
    }

    // Asked before reset, a set is made with its factory.
    VxAudioThumbnail fresh(*m_sides);
    EXPECT_NE(fresh.getThumbnail(ThumbnailType::Preview, 2), nullptr);
}

TEST_F(VxAudioThumbnailTest, WithoutASampleRateThePreviewJobStillEnds)
{
    VX::Lifecycle::clearProjectSampleRate();
    // Repeated after the rate is cleared, so that the resolution really is 0 when the job is
    // requested. The job must still take in all 5000 samples and call done.
    m_thumbnail->reset();
    m_project->getSideRef(0).getPreviewAudio().setSize(2, 5000);
    m_project->getSideRef(0).getPreviewAudio().clear();
    int done = 0;
    generate(ThumbnailType::Preview, [&] { ++done; });
    ASSERT_TRUE(pumpUntil([&] { return done == 1; }));
    EXPECT_EQ(m_thumbnail->getThumbnail(ThumbnailType::Preview, 0)->getNumSamplesFinished(), 5000);
}
} // namespace
