/*
 * Times the whole path of adding one file to a project, from the request to a track whose samples
 * can be read. The benchmark checks the environment variable first, then builds the components
 * once and keeps them for the run. Each iteration takes the project's write lock, resets the
 * project with the clock stopped, and times addFiles up to a check that side 0 holds one track.
 * Components are looked up through InterfaceManager, so they must be created before the handler is
 * fetched and destroyed in reverse order afterwards.
 */
#include "Support/AnsweringPresetHandler.h"
// Importing one audio file as a track: the checks, the copy into the working folder and the decoding of the
// whole file into the track's buffer, as adding files does it. The file is named by QUORVIN_IMPORT_FILE
// (scripts/bench-import.sh makes a 20-minute FLAC file); each iteration adds it to an empty project.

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
// The components adding files needs, in the order the application creates them.
class ImportEnvironment
{
public:
    ImportEnvironment()
    {
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
        m_dispatcher.create();
        m_config.create();
        m_state_machine.create();
        m_thread_pool.create();
        m_project_state.create();
        // The preset handler is not a component with create and destroy; it is a plain member
        // registered by hand. This happens before the project handler is created, and the
        // destructor unregisters it only after the project handler is destroyed.
        InterfaceManager::setInterface<VX::Preset::VxIPresetHandler>(&m_presets);
        m_project_handler.create();
    }

    ~ImportEnvironment()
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
        // The cast gives access to the concrete class. If another implementation were registered,
        // the reference cast would throw std::bad_cast instead of yielding null.
        return dynamic_cast<VX::ProjectHandling::VxProjectHandler&>(
            *InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectHandler>());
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

void importOneFile(benchmark::State& state)
{
    const char* path = std::getenv("QUORVIN_IMPORT_FILE");
    // A directory is refused as well as a missing path. The return comes before any component is
    // created, so there is nothing to tear down.
    if (path == nullptr || !juce::File(path).existsAsFile())
    {
        state.SkipWithError("QUORVIN_IMPORT_FILE names no file");
        return;
    }
    const juce::Array<juce::File> files{juce::File(path)};
    ImportEnvironment environment;
    auto& handler = ImportEnvironment::handler();
    for (auto _ : state)
    {
        // Held for the whole iteration, covering the reset, the import and the reading of the
        // result. It is taken before PauseTiming, so acquiring it counts towards the measured
        // time.
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        state.PauseTiming();
        handler.projectNew();
        // The sample rate is cleared by a call of its own, so that each import starts with none
        // set.
        VX::Lifecycle::clearProjectSampleRate();
        state.ResumeTiming();
        VX::ProjectHandling::VxAddFile(&handler.getProjectFileHandler())
            .addFiles(std::make_shared<VxEventAddTracks>(files, -1, -1));
        const auto& side = handler.getProjectData().getSideRefConst(0);
        // Throwing here ends the run, so no time is reported for an import that added nothing or
        // for a project that was not empty beforehand.
        if (side.getTrackCount() != 1)
            throw std::runtime_error("the file was not added");
        benchmark::DoNotOptimize(side.getTrackRefConst(0).getMasterAudio().getReadPointer(0));
    }
}
} // namespace

BENCHMARK(importOneFile)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
