#pragma once

#include "Infrastructure/StateMachine/VxStateMachineEvents.h"

#include <memory>

class VxProjectFileHandler;

namespace VX::ThreadPool
{
class VxIThreadPool;
}

namespace VX::ProjectHandling
{
class VxProjectHandler;

// Carries out the state machine's NewProject, LoadProject and SaveProject on the state-machine thread. Each
// ends with exactly one ProjectProcessingDidFinish, also after an error; no error leaves these functions.
class VxProjectProcessing
{
public:
    explicit VxProjectProcessing(VxProjectHandler& projectHandler);

    void handleEventProjectNew(std::shared_ptr<VxEvent<9>> event);
    void handleEventProjectLoad(std::shared_ptr<VxEventProjectProcessing<10>> event);
    // True when the bundle was written; the event's SaveProject synchronisation is signalled in every case.
    bool handleEventProjectSave(std::shared_ptr<VxEventProjectProcessing<11>> event);

    VxProjectHandler& getProjectHandler() const { return *m_project_handler; }
    VxProjectFileHandler& getProjectFileHandler() const { return *m_project_file_handler; }

private:
    void saveFailed();

    ThreadPool::VxIThreadPool* m_thread_pool;
    VxProjectHandler* m_project_handler;
    VxProjectFileHandler* m_project_file_handler;
};
} // namespace VX::ProjectHandling
