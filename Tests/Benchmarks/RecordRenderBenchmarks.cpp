// Cost of the record view over the real components (null audio device), under the display the run is given
// (Xvfb with Mesa's software renderer in CI): loading and rendering the groove of a 25-minute side (1.5 million
// vertices, one per millisecond, drawn reduced to pixels), target under 0.5 s, and one playback tick of the record
// section, target under 30 ms. Each result carries its target as the counter target_ms.

#include "Components/Lifecycle/VxComponentsFactory.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/QuietX11Errors.h"
#include "UserInterface/Sections/Record/RenderComponent.h"
#include "UserInterface/Sections/Record/VxRecordSection.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// 1,500,000 is below 2^24, so a float holds each point index exactly when benchFillSide converts
// it.
constexpr int benchRecordPoints = 25 * 60 * 1000;

// The count only grows and is never reset. A waiting caller notes its value before starting a
// rendering and looks for a change.
class BenchRenderFinished : public VxMessageListener<BenchRenderFinished>
{
public:
    BenchRenderFinished() { VxMessageHandler::registerMessageCallback(this, &BenchRenderFinished::onFinished); }
    int count = 0;

private:
    void onFinished(const VxMessageGrooveRenderingFinished&) { ++count; }
};

class BenchRecordHost : public juce::Component
{
public:
    // Both children get fixed bounds before the window is shown, so layout and drawing size are
    // the same in each run. addToDesktop with no style flags gives the component a native window
    // without a title bar.
    BenchRecordHost()
    {
        addAndMakeVisible(render);
        render.setBounds(0, 0, 1, 1);
        addAndMakeVisible(section);
        section.setBounds(0, 0, 592, 505);
        setSize(600, 520);
        addToDesktop(0);
        setVisible(true);
    }
    // Runs before the members are destroyed, so the native window is gone by the time section and
    // render are.
    ~BenchRecordHost() override { removeFromDesktop(); }

    // Must stay declared before section, which is constructed with a reference to it and is
    // destroyed first.
    VX::UI::RenderComponent render;
    VX::UI::VxRecordSection section{render};
};

// Benchmark functions receive nothing but their state, so main passes the two objects through
// these pointers. They own nothing and are valid only while RunSpecifiedBenchmarks runs.
BenchRecordHost* benchHost = nullptr;
BenchRenderFinished* benchFinished = nullptr;

void benchFillSide()
{
    using namespace VX::ProjectHandling;
    // The lock is built without being acquired, then tried once. Without it there would be no
    // groove to measure, so failure ends the process. It is released on return, before the layout
    // is updated.
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(AccessType::Write))
        std::abort();
    auto& summary = lock.getAccess().getCurrentSide().getGrooveSummary();
    summary.resize(benchRecordPoints);
    for (int i = 0; i < benchRecordPoints; ++i)
    {
        auto& point = summary[static_cast<std::size_t>(i)];
        const float progress = static_cast<float>(i) / benchRecordPoints;
        // The radius falls evenly from 146 at the first point through 103 at point 750,000 to just
        // above 60 at the last. The width swings between 0.01 and 0.07, one wave taking about
        // 6,283 points, so neighbouring vertices differ along the whole groove.
        point.m_mean_radius = 146.0f - progress * 86.0f;
        point.m_min_width = 0.04f + 0.03f * std::sin(static_cast<float>(i) * 0.001f);
    }
}

void BM_RenderTwentyFiveMinuteSide(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Noted before the rendering is started, so a finish message delivered at any later moment
        // is seen as a change.
        const int before = benchFinished->count;
        benchHost->section.renderGroove(true);
        // The message loop has to run here for the finish to be delivered. It runs in slices of
        // about 1 ms, which is also the granularity this wait adds to the result.
        while (benchFinished->count == before)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    state.counters["vertices"] = benchHost->render.getVertices().size();
    state.counters["drawn"] = static_cast<double>(benchHost->render.getDrawnVertices().size());
    state.counters["target_ms"] = 500.0;
}
BENCHMARK(BM_RenderTwentyFiveMinuteSide)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PlaybackTick(benchmark::State& state)
{
    // Only the call itself is timed: the message loop does not run between ticks, so work that
    // update leaves to it is not included.
    for (auto _ : state)
        benchHost->section.update();
    state.counters["target_ms"] = 30.0;
}
BENCHMARK(BM_PlaybackTick)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    // Takes the benchmark flags out of the arguments. The audio device variable is set next, ahead
    // of createComponents, so that it is in place when the components start.
    benchmark::Initialize(&argc, argv);
    ::setenv("QUORVIN_AUDIO_DEVICE", "null", 1);
    Quorvin::Test::QuietX11Errors quietX11Errors;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        VX::Lifecycle::createComponents();
        // The reader that was installed before is kept and put back after the window is gone. The
        // pointer returned by the new one refers to settings owned by the project, not to a copy.
        auto previousReader = VX::UI::VxColourMap::installSettingsReader(
            [](const VX::ProjectHandling::VxProjectDataAccess& access) { return &access.getProjectSettings(); });
        VX::Lifecycle::setProjectSampleRate(48000.0);
        {
            BenchRenderFinished finished;
            BenchRecordHost host;
            benchFinished = &finished;
            benchHost = &host;
            benchFillSide();
            host.section.updateGrooveLayout();
            // Delivers what opening the window and updating the layout have queued, so that the
            // first measurement does not pay for it.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
            benchmark::RunSpecifiedBenchmarks();
            benchHost = nullptr;
            benchFinished = nullptr;
        }
        // Host and listener are destroyed by now; messages still queued are delivered while the
        // components exist. Asynchronous tasks are then waited for before the components are shut
        // down.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        VX::UI::VxColourMap::installSettingsReader(std::move(previousReader));
        InterfaceManager::getTypedInterface<VX::Lifecycle::VxIShutdownSynchronizer>()->waitForAsynchronousTasks();
        VX::Lifecycle::shutdownComponents();
    }
    benchmark::Shutdown();
    return 0;
}
