/*
 * Times the project save and load handlers with the application's components running around them.
 * A benchmark first reads its paths from environment variables, then puts a BundleEnvironment on
 * the stack, and all but openSides fill a project before their timing loop. The static helpers
 * find the project handler through InterfaceManager, so they work only while a BundleEnvironment
 * is alive. Unset variables skip a benchmark, whereas a failed save or load throws. openSides
 * reads the bundle that saveSides leaves behind, so the two must run in that order.
 */
#include "Support/AnsweringPresetHandler.h"
// Saving the project into a bundle and loading it back, as the project processing does it, for a project with
// one track made from the audio file named by QUORVIN_BUNDLE_AUDIO. The bundle is written to and read from
// QUORVIN_BUNDLE_FILE, which stays for the reference tools (scripts/bench-bundle-save.sh, bench-bundle-load.sh).
// saveSides and openSides save and open a project of one side per audio file named in QUORVIN_BUNDLE_SIDES
// (separated by ':'), as large as the user makes it (scripts/check-large-bundle.sh).

#include "Components/FileHandlers/VxProjectLoadHandler.h"
#include "Components/FileHandlers/VxProjectSaveHandler.h"
#include "Components/Presets/VxIPresetHandler.h"
#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxAddFile.h"
#include "Components/ProjectHandling/VxComponent_ProjectHandler.h"
#include "Components/ProjectHandling/VxComponent_ProjectState.h"
#include "Components/ProjectHandling/VxProjectHandler.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/StateMachine/VxComponent_StateMachine.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace
{
// The components loading and saving need, in the order the application creates them.
class BundleEnvironment
{
public:
    BundleEnvironment()
    {
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
        m_dispatcher.create();
        m_config.create();
        m_state_machine.create();
        m_thread_pool.create();
        m_project_state.create();
        // The preset interface is served by a plain member instead of a component, so it is
        // registered by hand here and removed by hand in the destructor.
        InterfaceManager::setInterface<VX::Preset::VxIPresetHandler>(&m_presets);
        m_project_handler.create();
    }

    // Takes everything down in the exact reverse of the constructor's order, so that each
    // component ends while those created before it still exist. A component added to the
    // constructor needs its destroy call at the mirrored place here.
    ~BundleEnvironment()
    {
        m_project_handler.destroy();
        InterfaceManager::removeInterface<VX::Preset::VxIPresetHandler>();
        m_project_state.destroy();
        m_thread_pool.destroy();
        m_state_machine.destroy();
        m_config.destroy();
        m_dispatcher.destroy();
        m_error_handler.destroy();
        m_message_handler.destroy();
        m_translation.destroy();
    }

    static VX::ProjectHandling::VxProjectHandler& handler()
    {
        // A cast to a reference throws std::bad_cast if some other implementation is registered,
        // where a pointer cast would give null.
        return dynamic_cast<VX::ProjectHandling::VxProjectHandler&>(
            *InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectHandler>());
    }

    // A new project holding the audio file as its one track.
    static void makeProject(const juce::File& audio)
    {
        // Held to the end of the method, so it covers the final check as well as the changes.
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        handler().projectNew();
        // The project sample rate is kept apart from the project object, so it is cleared
        // separately after each projectNew in these benchmarks.
        VX::Lifecycle::clearProjectSampleRate();
        // The first -1 stands where makeProjectOfSides passes a side index, so no side is named
        // here; the check below expects the track on side 0.
        VX::ProjectHandling::VxAddFile(&handler().getProjectFileHandler())
            .addFiles(std::make_shared<VxEventAddTracks>(juce::Array<juce::File>{audio}, -1, -1));
        if (handler().getProjectData().getSideRefConst(0).getTrackCount() != 1)
            throw std::runtime_error("the audio file was not added");
    }

    // A new project of one side per audio file, each holding the file as its one track.
    static void makeProjectOfSides(const juce::StringArray& audioFiles)
    {
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        handler().projectNew();
        VX::Lifecycle::clearProjectSampleRate();
        for (int side = 0; side < audioFiles.size(); ++side)
        {
            // A new project may already have sides, so one is added only when the index reaches
            // the present count. If it starts with two, three files lead to a single addSide, at
            // index 2.
            if (side >= handler().getProjectData().getSideCount())
                handler().getProjectData().addSide();
            VX::ProjectHandling::VxAddFile(&handler().getProjectFileHandler())
                .addFiles(std::make_shared<VxEventAddTracks>(juce::Array<juce::File>{juce::File(audioFiles[side])},
                                                             side, -1));
        }
        verifySides(audioFiles.size(), "added");
    }

    // Throws unless the project has exactly the given number of sides, each with one track whose
    // master audio holds samples; a surplus side is an error just like a missing one. The text in
    // what only ends the message and tells building ("added") from loading ("opened"). Both
    // callers hold the data lock during the check.
    static void verifySides(int sides, const std::string& what)
    {
        const auto& project = handler().getProjectData();
        if (project.getSideCount() != sides)
            throw std::runtime_error("the project has " + std::to_string(project.getSideCount()) + " sides " + what);
        // The track count is tested first, so that track 0 is asked for only where it exists.
        for (int side = 0; side < sides; ++side)
            if (project.getSideRefConst(side).getTrackCount() != 1
                || project.getSideRefConst(side).getTrackRefConst(0).getMasterAudio().getNumSamples() == 0)
                throw std::runtime_error("side " + std::to_string(side) + " lacks its track " + what);
    }

    // Takes no data lock, and its callers hold none at that point: makeProject and
    // makeProjectOfSides have released theirs on return. The save handler is made anew for each
    // call, so its construction is part of the measured time.
    static bool save(const juce::File& bundle)
    {
        VX::FileHandling::VxProjectSaveHandler saveHandler(handler().getProjectFileHandler());
        return saveHandler.saveProjectBundle(bundle);
    }

private:
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher m_dispatcher;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
    VX::Lifecycle::VxComponent_StateMachine m_state_machine;
    VX::ThreadPool::VxComponent_ThreadPool m_thread_pool;
    VX::Lifecycle::VxComponent_ProjectState m_project_state;
    Quorvin::Test::AnsweringPresetHandler m_presets;
    VX::Lifecycle::VxComponent_ProjectHandler m_project_handler;
};

// Fills both files for saveBundle and loadBundle. After false the state is already marked as
// skipped, the two files are untouched, and the caller must return without entering its loop. The
// audio file has to exist; the bundle need not, since saving creates it.
bool bundleFilesNamed(benchmark::State& state, juce::File& audio, juce::File& bundle)
{
    const char* audioPath = std::getenv("QUORVIN_BUNDLE_AUDIO");
    const char* bundlePath = std::getenv("QUORVIN_BUNDLE_FILE");
    if (audioPath == nullptr || bundlePath == nullptr || !juce::File(audioPath).existsAsFile())
    {
        state.SkipWithError("QUORVIN_BUNDLE_AUDIO names no file or QUORVIN_BUNDLE_FILE is not set");
        return false;
    }
    audio = juce::File(audioPath);
    bundle = juce::File(bundlePath);
    return true;
}

// A new project made outside the timing, then the bundle opened into it; the caller holds the data lock.
template <typename Handler>
bool openTimed(benchmark::State& state, Handler& handler, const juce::File& bundle)
{
    state.PauseTiming();
    handler.projectNew();
    VX::Lifecycle::clearProjectSampleRate();
    state.ResumeTiming();
    // Made after the timing resumes, so its construction counts, as that of the save handler does
    // in save.
    VX::FileHandling::VxProjectLoadHandler loadHandler(handler.getProjectFileHandler());
    return loadHandler.load(bundle);
}

void saveBundle(benchmark::State& state)
{
    juce::File audio;
    juce::File bundle;
    if (!bundleFilesNamed(state, audio, bundle))
        return;
    // Created only once the paths are known, so a skipped benchmark starts no components.
    BundleEnvironment environment;
    BundleEnvironment::makeProject(audio);
    // From the second iteration on, the bundle of the previous one is already present at the path.
    for (auto _ : state)
        if (!BundleEnvironment::save(bundle))
            throw std::runtime_error("the bundle was not saved");
}

void loadBundle(benchmark::State& state)
{
    juce::File audio;
    juce::File bundle;
    if (!bundleFilesNamed(state, audio, bundle))
        return;
    BundleEnvironment environment;
    BundleEnvironment::makeProject(audio);
    // Saved once before the timing, so this benchmark does not depend on saveBundle having run.
    if (!BundleEnvironment::save(bundle))
        throw std::runtime_error("the bundle was not saved");
    auto& handler = BundleEnvironment::handler();
    for (auto _ : state)
    {
        // Taken anew in each iteration and released at its end. openTimed pauses the clock only
        // later, so the time to get the lock is counted.
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        if (!openTimed(state, handler, bundle) || handler.getProjectData().getSideRefConst(0).getTrackCount() != 1)
            throw std::runtime_error("the bundle was not loaded");
        // Marks the loaded audio as used for the optimiser; only the pointer is handed over, and
        // no sample is read here.
        benchmark::DoNotOptimize(handler.getProjectData().getSideRefConst(0).getTrackRefConst(0).getMasterAudio().getReadPointer(0));
    }
}
// Both callers stop on an empty list, which is also the answer when a variable is unset. The
// existence of the audio files is not tested here; in saveSides a file that yields no track is
// found by verifySides.
juce::StringArray sideAudioFiles(benchmark::State& state, juce::File& bundle)
{
    const char* sides = std::getenv("QUORVIN_BUNDLE_SIDES");
    const char* bundlePath = std::getenv("QUORVIN_BUNDLE_FILE");
    if (sides == nullptr || bundlePath == nullptr)
    {
        state.SkipWithError("QUORVIN_BUNDLE_SIDES or QUORVIN_BUNDLE_FILE is not set");
        return {};
    }
    bundle = juce::File(bundlePath);
    // "a.wav:b.wav" gives two sides, in that order; a path must therefore not contain a colon
    // itself.
    return juce::StringArray::fromTokens(sides, ":", {});
}

void saveSides(benchmark::State& state)
{
    juce::File bundle;
    const auto audioFiles = sideAudioFiles(state, bundle);
    if (audioFiles.isEmpty())
        return;
    BundleEnvironment environment;
    BundleEnvironment::makeProjectOfSides(audioFiles);
    for (auto _ : state)
        if (!BundleEnvironment::save(bundle))
            throw std::runtime_error("the bundle was not saved");
    // Read after the loop, from the file the last save left.
    state.counters["bundleBytes"] = static_cast<double>(bundle.getSize());
}

// Builds no project of its own: the bundle must already exist and must have been saved with as
// many sides as QUORVIN_BUNDLE_SIDES lists now. The names serve only for that number; the audio
// files are not read.
void openSides(benchmark::State& state)
{
    juce::File bundle;
    const auto audioFiles = sideAudioFiles(state, bundle);
    if (audioFiles.isEmpty())
        return;
    BundleEnvironment environment;
    auto& handler = BundleEnvironment::handler();
    for (auto _ : state)
    {
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        if (!openTimed(state, handler, bundle))
            throw std::runtime_error("the bundle was not opened");
        // Inside the loop and after the clock has resumed, so this short check is part of the
        // measured time.
        BundleEnvironment::verifySides(audioFiles.size(), "opened");
    }
}
} // namespace

// Benchmarks run in the order of registration, so saveSides has to stay ahead of openSides.
// UseRealTime reports wall-clock time, which includes work on other threads that the CPU time of
// this one would miss.
BENCHMARK(saveSides)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(openSides)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(saveBundle)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(loadBundle)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
