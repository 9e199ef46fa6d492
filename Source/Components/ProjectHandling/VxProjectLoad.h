#pragma once

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"

#include <memory>

namespace VX::ProjectHandling
{
class VxProjectProcessing;

// One load of a project bundle on the state-machine thread: empties the project, unpacks and reads the
// bundle under the project-data write lock, then posts ProjectProcessingDidFinish and either NewProject
// (the load failed) or, when the project was processed when it was saved, GenerateGroove. Run by the try/catch runner,
// which calls loadFailed through catchFunction when the load throws.
class VxProjectLoad : public ErrorHandling::VxITryCatch
{
public:
    VxProjectLoad(VxProjectProcessing* projectProcessing, std::shared_ptr<VxEventProjectProcessing<10>> event);
    ~VxProjectLoad() override;

    void tryFunction() override;
    void catchFunction(ErrorHandling::CatchData& catchData) override;

    void loadSucceeded();
    void loadFailed();

private:
    VxProjectProcessing* m_project_processing;
    std::shared_ptr<VxEventProjectProcessing<10>> m_event;
};
} // namespace VX::ProjectHandling
