// Cost of the four waveform thumbnails of one side (20 minutes of stereo noise at 48 kHz unless
// QUORVIN_BENCH_THUMBNAIL_MINUTES says otherwise), each filled the way its job fills it, against a plain
// min/max pass over the same buffer with one point per millisecond. The counter bytes_per_sample_channel
// is the heap a filled thumbnail keeps, per sample and channel of the side.

#include "../Source/Components/ProjectHandling/ProjectHandlerStandIn.h"
#include "Components/AudioThumbnail/VxAudioThumbnail.h"
#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectHandling/VxIProjectHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Logging/VxLogFilter.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"

#include <benchmark/benchmark.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace
{
using VX::Waveform::VxAudioThumbnail;
using VX::Waveform::VxAudioThumbnailType;

constexpr double benchRate = 48000.0;
// Samples per thumbnail point: 48 samples at 48,000 Hz make one millisecond.
constexpr int benchResolution = 48;

// Samples per channel. Unset, the variable gives 20 minutes, or 57,600,000 samples; "0.5" gives
// 1,440,000. Text that is not a number reads as 0. The result has to fit an int, which allows
// about 745 minutes.
int benchSamples()
{
    const char* minutes = std::getenv("QUORVIN_BENCH_THUMBNAIL_MINUTES");
    const double value = minutes != nullptr ? std::atof(minutes) : 20.0;
    return static_cast<int>(value * 60.0 * benchRate);
}

// The fixed seed makes the noise identical in each run. Both channels draw from one sequence, so
// they differ from each other. Values lie between -0.8 and 0.8, for example 0.5 becomes 0. At the
// default length one buffer takes 57,600,000 x 2 x 4 bytes, about 461 MB, and BenchSide fills two.
void benchFillNoise(juce::AudioBuffer<float>& buffer, int samples)
{
    juce::Random random(20261213);
    buffer.setSize(2, samples);
    for (int channel = 0; channel < 2; ++channel)
    {
        auto* data = buffer.getWritePointer(channel);
        for (int i = 0; i < samples; ++i)
            data[i] = random.nextFloat() * 1.6f - 0.8f;
    }
}

// The track's file owner; the benchmark reads and deletes no file.
class BenchProjectHandler : public Quorvin::Test::ProjectHandlerStandIn
{
public:
    // Only builds a path in the working directory; the file need not exist.
    juce::File getFile(const juce::String& fileName) override { return juce::File::getCurrentWorkingDirectory().getChildFile(fileName); }
    void deleteFile(const juce::String&) override {}
    VX::Data::VxProjectData& getProjectData() override { return unexpected<VX::Data::VxProjectData&>("getProjectData"); }
    VX::Data::VxProjectSettings& getProjectSettings() override
    {
        return unexpected<VX::Data::VxProjectSettings&>("getProjectSettings");
    }
    VX::Data::VxApplicationSettings& getApplicationSettings() override
    {
        return unexpected<VX::Data::VxApplicationSettings&>("getApplicationSettings");
    }
};

// Heap in use, counting the large blocks the allocator maps on their own.
std::size_t benchHeapInUse()
{
    // glibc counts blocks taken from its arenas and blocks mapped separately in different fields,
    // so the sum is needed: a large thumbnail may land in either.
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// One side with one track and an analog preview of the same length, and what the data classes need.
struct BenchSide
{
    BenchSide()
    {
        // Filtered before the components are created, so their start-up lines are dropped too.
        for (auto level : {LogLevelDebug, LogLevelTrace, LogLevelInfo})
            VxLogFilter::addLevel(level);
        translation.create();
        messages.create();
        errors.create();
        dispatcher.create();
        config.create();
        InterfaceManager::setInterface<VX::ProjectHandling::VxIProjectHandler>(&projectHandler);
        VX::Lifecycle::setProjectSampleRate(benchRate);
        // The side is an optional so that it can be built here, after the components, the project
        // handler and the sample rate are in place, and not along with the other members.
        side.emplace();
        const int samples = benchSamples();
        // The track is filled through the reference to the one stored in the side, so the noise is
        // written straight to where the benchmarks read it.
        auto& track = side->addTrack(VX::Data::VxTrack("bench.wav", "Bench", 0, samples));
        benchFillNoise(track.getMasterAudio(), samples);
        // The master without effects: the gain stages of side and track switched off.
        for (const auto* effects : {&side->getEffects(), &track.getEffects()})
            effects->getEffect<VX::Data::VxAudioEffectGain>()->getEffectEnabled().assign(false);
        benchFillNoise(side->getPreviewAudio(), samples);
    }

    // Built on the first call and shared by the benchmarks in this program. They call it ahead of
    // their timing loops, so generating the noise is not measured.
    static BenchSide& get()
    {
        static BenchSide instance;
        return instance;
    }

    // Declared first, so JUCE is up before the other members and goes down after them. The side is
    // declared after the project handler and is therefore destroyed before it.
    juce::ScopedJuceInitialiser_GUI juce;
    VX::Lifecycle::VxComponent_TextTranslationHandler translation;
    VX::Lifecycle::VxComponent_MessageHandler messages;
    VX::Lifecycle::VxComponent_ErrorHandler errors;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher dispatcher;
    VX::Lifecycle::VxComponent_ConfigManager config;
    BenchProjectHandler projectHandler;
    std::optional<VX::Data::VxSide> side;
    juce::AudioFormatManager formats;
    juce::AudioThumbnailCache cache{1};
};

void BM_Thumbnail(benchmark::State& state)
{
    auto& bench = BenchSide::get();
    const auto type = static_cast<VxAudioThumbnailType>(state.range(0));
    const bool master = VX::Waveform::isMasterThumbnailType(type);
    const bool detailed = VX::Waveform::isDetailedThumbnailType(type);
    // The preview's length also serves for the master types, as the constructor gives both buffers
    // the same number of samples.
    const int samples = bench.side->getPreviewAudio().getNumSamples();
    double heldBytes = 0.0;
    for (auto _ : state)
    {
        // Read before the thumbnail is allocated, so the difference taken at the end of the
        // iteration covers the object as well as its levels.
        const auto before = benchHeapInUse();
        VX::Waveform::VxAudioThumbnailJobData job;
        // Detailed types get one point per sample, the others one per 48. At the default length
        // that is 57,600,000 points per channel against 1,200,000.
        job.thumbnail = std::make_shared<juce::AudioThumbnail>(detailed ? 1 : benchResolution, bench.formats, bench.cache);
        job.type = type;
        job.side = &*bench.side;
        job.expected_samples = samples;
        // The preview value is 983,040, a whole multiple of the 48-sample point: 20,480 points, or
        // about 20.5 seconds of audio. The other types use 2048, about 43 ms.
        job.block_size = type == VxAudioThumbnailType::Preview ? 10 * 2048 * benchResolution : 2048;
        // The fill functions take a control object, so one is made by hand with a random id. They
        // are called directly on this thread, with no pool in between.
        VX::ThreadPool::VxJobControlObject control(nullptr, VX::Util::VxUuid::createRandom(),
                                                   VX::ThreadPool::VxJobGroupId::MasterThumbnailGeneration);
        // A new juce::AudioThumbnail has no channels or length; reset sets them and must come
        // before the filling.
        job.thumbnail->reset(2, benchRate, samples);
        const bool done = master ? VxAudioThumbnail::createMasterThumbnail(job, control)
                                 : VxAudioThumbnail::createPreviewThumbnail(job, control);
        benchmark::DoNotOptimize(done);
        // Taken while job still holds the thumbnail, which is released at the end of the
        // iteration. Each pass overwrites the value, so the counter shows the last one.
        heldBytes = static_cast<double>(benchHeapInUse() - before);
    }
    state.SetLabel(std::string(VX::Waveform::getEnumValueName(type)));
    // Divided by both channels' samples. For scale, a minimum and a maximum of one byte each per
    // 48 samples come to 2/48, about 0.042.
    state.counters["bytes_per_sample_channel"] = heldBytes / (2.0 * samples);
}
// DenseRange includes both ends, so the values 0 to 3 give four runs, one for each thumbnail type.
BENCHMARK(BM_Thumbnail)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: min and max of every millisecond of both channels, stored as a thumbnail stores them.
void BM_PlainMinMax(benchmark::State& state)
{
    auto& bench = BenchSide::get();
    const auto& audio = bench.side->getTracks().front().getMasterAudio();
    const int samples = audio.getNumSamples();
    // Rounded up so that a partial last millisecond gets a point: 100 samples give 3 points, the
    // last covering the 4 samples from 96 on. The std::min below keeps that one inside the buffer.
    const int points = (samples + benchResolution - 1) / benchResolution;
    for (auto _ : state)
    {
        // Four bytes per point: minimum and maximum of the first channel, then of the second.
        // Point 2 of the second channel is thus stored at 10 and 11. The allocation is timed, as
        // the thumbnail's is in BM_Thumbnail.
        std::vector<juce::int8> levels(static_cast<size_t>(points) * 4);
        for (int channel = 0; channel < 2; ++channel)
        {
            const float* data = audio.getReadPointer(channel);
            for (int point = 0; point < points; ++point)
            {
                const int start = point * benchResolution;
                const auto range = juce::FloatVectorOperations::findMinAndMax(
                    data + start, std::min(benchResolution, samples - start));
                // Full scale maps to 127, so levels within -1 to 1 fit a signed byte; the noise
                // peak of 0.8 becomes 102.
                levels[static_cast<size_t>(point * 4 + channel * 2)] = static_cast<juce::int8>(juce::roundToInt(range.getStart() * 127.0f));
                levels[static_cast<size_t>(point * 4 + channel * 2 + 1)] = static_cast<juce::int8>(juce::roundToInt(range.getEnd() * 127.0f));
            }
        }
        benchmark::DoNotOptimize(levels.data());
    }
    state.SetLabel("PlainMinMax");
}
BENCHMARK(BM_PlainMinMax)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
