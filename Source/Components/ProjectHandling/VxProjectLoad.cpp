/*
 * Replaces the project in memory with one read from a bundle and reports the outcome through state
 * machine events instead of a return value. tryFunction empties the project, reads the bundle and
 * goes on to loadSucceeded or loadFailed while its locks are still held. An exception reaches
 * loadFailed through catchFunction instead.
 */
#include "Components/ProjectHandling/VxProjectLoad.h"

#include "Components/FileHandlers/VxProjectLoadHandler.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxProjectHandler.h"
#include "Components/ProjectHandling/VxProjectProcessing.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "Infrastructure/ThreadPool/VxThreadPoolJobLock.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>

namespace VX::ProjectHandling
{
VxProjectLoad::VxProjectLoad(VxProjectProcessing* projectProcessing, std::shared_ptr<VxEventProjectProcessing<10>> event)
    : m_project_processing(projectProcessing), m_event(std::move(event))
{
}

VxProjectLoad::~VxProjectLoad() = default;

void VxProjectLoad::tryFunction()
{
    // Taken before the data lock, so thumbnail jobs are cancelled and waited for before this
    // function takes the project data. Declared first, it is also released last.
    const ThreadPool::VxThreadPoolJobLock jobLock(
        ThreadPool::VxThreadPoolJobLock::CancelAndWait,
        {ThreadPool::MasterThumbnailGeneration, ThreadPool::PreviewThumbnailGeneration}, VX_SOURCE_LOCATION());
    const VxProjectDataLock lock(LockFlags::AccessWrite, VX_SOURCE_LOCATION());
    m_project_processing->getProjectHandler().projectNew();

    FileHandling::VxProjectLoadHandler loadHandler(m_project_processing->getProjectFileHandler());
    if (loadHandler.load(m_event->getProjectFile()))
    {
        loadSucceeded();
    }
    else
    {
        // Drops whatever the failed read left in the model, still under the write lock.
        lock.getAccess().getProjectData().clear();
        loadFailed();
    }
}

void VxProjectLoad::catchFunction(ErrorHandling::CatchData&)
{
    // tryFunction has unwound by now, so its job lock and data lock are already released.
    loadFailed();
}

namespace
{
// A side held a groove when the project was saved. Documents of earlier releases do not say so; a used capacity
// above 0, which only a groove run writes, tells it there.
bool wasProcessedWhenSaved(const Data::VxProjectData& project)
{
    // One side is enough: used capacities 0.0 and 0.4 give true even without the saved mark. An
    // empty side list gives false.
    const auto& sides = project.getSides();
    return std::any_of(sides.begin(), sides.end(), [](const Data::VxSide& side) {
        return side.wasSavedWithGroove() || side.getMetadata().m_used_capacity.get() > 0.0;
    });
}
} // namespace

void VxProjectLoad::loadSucceeded()
{
    m_event->getProjectFile().getParentDirectory().setAsCurrentWorkingDirectory();
    StateMachine::sendStateMachineEvent<VxEvent<13>>();

    const VxProjectDataAccess access(AccessType::Write);
    // Reads side 0 unconditionally, so a loaded project must have at least one side.
    const double used_capacity = access.getProjectData().getSideRef(0).getMetadata().m_used_capacity.get();
    VX_ASSERT(used_capacity >= 0.0);
    if (wasProcessedWhenSaved(access.getProjectData()))
        StateMachine::sendStateMachineEvent<VxEventGenerateGroove>(VxEventGenerateGroove::SourceOfGenerateGroove::LoadProject);
}

void VxProjectLoad::loadFailed()
{
    const ThreadPool::VxThreadPoolJobLock jobLock(
        ThreadPool::VxThreadPoolJobLock::CancelAndWait,
        {ThreadPool::MasterThumbnailGeneration, ThreadPool::PreviewThumbnailGeneration, ThreadPool::LoadProject},
        VX_SOURCE_LOCATION());
    // The finish event goes first, so that the load is closed before the new project is requested.
    StateMachine::sendStateMachineEvent<VxEvent<13>>();
    StateMachine::sendStateMachineEvent<VxEvent<9>>();
}
} // namespace VX::ProjectHandling
