/*
 * Runs the new, load and save requests of the state machine inside the error handler's try/catch
 * wrappers, so that an exception still ends in a finish event. New and save do their work in
 * lambdas here, while a load is handed to a VxProjectLoad object that posts its own events. Only
 * save reports its outcome to the caller directly.
 */
#include "Components/ProjectHandling/VxProjectProcessing.h"

#include "Components/FileHandlers/VxProjectSaveHandler.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxProjectHandler.h"
#include "Components/ProjectHandling/VxProjectLoad.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "Infrastructure/ThreadPool/VxThreadPoolJobLock.h"
#include "InterfaceManagement/InterfaceManager.h"

namespace VX::ProjectHandling
{
namespace
{
void postProjectProcessingDidFinish()
{
    StateMachine::sendStateMachineEvent<VxEvent<13>>();
}
} // namespace

VxProjectProcessing::VxProjectProcessing(VxProjectHandler& projectHandler)
    : m_thread_pool(InterfaceManager::getTypedInterface<ThreadPool::VxIThreadPool>())
    , m_project_handler(&projectHandler)
    , m_project_file_handler(&projectHandler.getProjectFileHandler())
{
}

void VxProjectProcessing::handleEventProjectNew(std::shared_ptr<VxEvent<9>> event)
{
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [this, event] {
            {
                // The inner block releases the write lock before the finish event is posted, so
                // whoever reacts to the event does not meet this lock.
                const VxProjectDataLock lock(LockFlags::AccessWrite, VX_SOURCE_LOCATION());
                m_project_handler->projectNew();
            }
            postProjectProcessingDidFinish();
        },
        [](ErrorHandling::CatchData&) { postProjectProcessingDidFinish(); }, ErrorHandling::defaultFinallyInvocationData);
}

void VxProjectProcessing::handleEventProjectLoad(std::shared_ptr<VxEventProjectProcessing<10>> event)
{
    // The shared object carries the event from the attempt to the error path, since both
    // tryFunction and catchFunction work on its members.
    ErrorHandling::VxTryCatchWrapper::tryCatch(VX_SOURCE_LOCATION(), std::make_shared<VxProjectLoad>(this, event));
}

bool VxProjectProcessing::handleEventProjectSave(std::shared_ptr<VxEventProjectProcessing<11>> event)
{
    // Captured by reference in both lambdas, which is why the result is ready once the wrapper
    // returns.
    bool saved = false;
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [this, event, &saved] {
            FileHandling::VxProjectSaveHandler saveHandler(*m_project_file_handler);
            saved = saveHandler.saveProjectBundle(event->getProjectFile());
            if (!saved)
            {
                // saveFailed posts the finish event itself; returning here avoids a second one and
                // leaves the working directory as it was.
                saveFailed();
                return;
            }
            event->getProjectFile().getParentDirectory().setAsCurrentWorkingDirectory();
            postProjectProcessingDidFinish();
        },
        [this, &saved](ErrorHandling::CatchData&) {
            // An exception can come after the bundle was written, for instance while the working
            // directory is set; saved is then already true and is put back to false.
            saved = false;
            saveFailed();
        },
        ErrorHandling::defaultFinallyInvocationData);
    return saved;
}

// Unlike a failed load, a failed save requests no new project, so the project in memory stays
// open. The listed jobs are cancelled and waited for before the finish event goes out.
void VxProjectProcessing::saveFailed()
{
    const ThreadPool::VxThreadPoolJobLock jobLock(
        ThreadPool::VxThreadPoolJobLock::CancelAndWait,
        {ThreadPool::LoadProject, ThreadPool::MasterThumbnailGeneration, ThreadPool::PreviewThumbnailGeneration},
        VX_SOURCE_LOCATION());
    postProjectProcessingDidFinish();
}
} // namespace VX::ProjectHandling
