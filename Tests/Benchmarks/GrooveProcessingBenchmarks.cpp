// One groove-processing pass over a side made of one track read from the WAV file named by
// QUORVIN_BENCH_AUDIO: layout, then analysis and preview, through the thread pool as the application runs
// it. scripts/bench-groove.sh generates the input and compares with sox's RIAA filter over the same file.

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"
#include "SignalProcessing/Common/VxGrooveProcessingHandler.h"
#include "SignalProcessing/Common/VxIGrooveProcessingProject.h"
#include "Source/Components/ProjectData/Tracks/TrackTestSupport.h"
#include "Source/Components/ProjectData/Typewrapper/ScopedItemGroupHandler.h"
#include "Support/LogCapture.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <thread>

namespace
{
// Gives the processing handler its project without a real project handler behind it; the access
// argument is ignored. Data and settings are optional so that the environment can create them
// after the components and drop them before these end. Both must be filled before a getter is
// called, since the getters dereference them unchecked.
class BenchGrooveProject : public VX::SignalProcessing::VxIGrooveProcessingProject
{
public:
    VX::Data::VxProjectData& getProjectData(const VX::ProjectHandling::VxProjectDataAccess&) override { return *data; }
    VX::Data::VxProjectSettings& getProjectSettings(const VX::ProjectHandling::VxProjectDataAccess&) override
    {
        return *settings;
    }
    bool isProjectStateSet(VX::SignalProcessing::VxGrooveProjectStateFlag) const override { return false; }

    std::optional<VX::Data::VxProjectData> data;
    std::optional<VX::Data::VxProjectSettings> settings;
};

// The services a pass needs, a project of one side holding the file's audio as one track, and the handler.
class GrooveBenchEnvironment
{
public:
    // The comma expression creates the working folder before m_project_handler receives it. This
    // relies on m_work being declared ahead of m_project_handler, because members are initialised
    // in the order of declaration.
    explicit GrooveBenchEnvironment(const juce::File& audioFile)
        : m_work(juce::File::createTempFile("groove-bench")), m_project_handler((m_work.createDirectory(), m_work))
    {
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
        m_dispatcher.create();
        m_config.create();
        m_pool.create();

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(audioFile));
        if (reader == nullptr)
            throw std::runtime_error("cannot read " + audioFile.getFullPathName().toStdString());
        // The project takes over the file's own rate, before any project data exists.
        VX::Lifecycle::setProjectSampleRate(reader->sampleRate);
        const auto samples = static_cast<int>(reader->lengthInSamples);
        // The track below names side.wav, so an empty file of that name is put into the working
        // folder; the audio itself goes straight into the track's memory.
        m_work.getChildFile("side.wav").create();

        m_project.data.emplace();
        m_project.settings.emplace();
        auto& track = m_project.data->getSideRef(0).addTrack(VX::Data::VxTrack("side.wav", "side", 0, samples));
        // Sized before the read, which fills the buffer but does not enlarge it.
        track.getMasterAudio().setSize(2, samples);
        reader->read(&track.getMasterAudio(), 0, samples, 0, true, true);
        m_handler.emplace(m_project);
    }

    // The handler goes first because it works on the project, then the project's data and settings
    // while the components still exist, then the components in reverse order of creation. The
    // working folder is deleted last.
    ~GrooveBenchEnvironment()
    {
        m_handler.reset();
        m_project.data.reset();
        m_project.settings.reset();
        m_pool.destroy();
        m_config.destroy();
        m_dispatcher.destroy();
        m_error_handler.destroy();
        m_message_handler.destroy();
        m_translation.destroy();
        m_work.deleteRecursively();
    }

    // Runs one pass started from a thread of its own, as the state machine does; answers the finish state.
    int runPass()
    {
        // -1 means that no finish state has arrived; the wait below ends only when the callback
        // stores a value of 0 or more. The callback writes to this local variable, so the method
        // must not return before it.
        int state = -1;
        std::thread starter([&] {
            m_handler->startGrooveProcessing([&](auto finishState) { state = finishState; });
        });
        // Joining waits only for the start of the pass, not for its end. JUCE delivers messages to
        // this thread only while its dispatch loop runs, so the loop is run in slices of 5
        // milliseconds with a look at the state after each.
        starter.join();
        while (state < 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        return state;
    }

private:
    // Declared first, so JUCE's message system is up before the other members are built and is
    // shut down after they are gone.
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    Quorvin::Test::ScopedItemGroupHandler m_groups;
    juce::File m_work;
    Quorvin::Test::WorkingFolderProjectHandler m_project_handler;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher m_dispatcher;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
    VX::ThreadPool::VxComponent_ThreadPool m_pool;
    BenchGrooveProject m_project;
    std::optional<VX::SignalProcessing::VxGrooveProcessingHandler> m_handler;
};

// Carries the environment from main into the benchmark function, which receives nothing but its
// state. It is set only while the benchmarks run.
GrooveBenchEnvironment* grooveBench = nullptr;

void BM_GrooveProcessingPass(benchmark::State& state)
{
    for (auto _ : state)
        if (grooveBench->runPass() != VX::SignalProcessing::VxGrooveProcessingHandler::SuccessfulFinished)
            state.SkipWithError("the pass did not finish successfully");
}
// The benchmark thread mostly waits for messages while the pool computes, so wall-clock time is
// the measure that covers the work.
BENCHMARK(BM_GrooveProcessingPass)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
} // namespace

// Written out instead of using BENCHMARK_MAIN because the environment has to be built once, before
// the benchmarks, and outlive them. Without the variable it returns 2 and runs nothing.
int main(int argc, char** argv)
{
    const char* path = std::getenv("QUORVIN_BENCH_AUDIO");
    if (path == nullptr)
    {
        std::cerr << "QUORVIN_BENCH_AUDIO names the WAV file of the side\n";
        return 2;
    }
    // Takes the benchmark library's own options out of argc and argv.
    benchmark::Initialize(&argc, argv);
    // Reads the whole audio file into the project here, so that loading stays out of the measured
    // pass.
    GrooveBenchEnvironment environment{juce::File(juce::String::fromUTF8(path))};
    grooveBench = &environment;
    benchmark::RunSpecifiedBenchmarks();
    grooveBench = nullptr;
    benchmark::Shutdown();
    return 0;
}
