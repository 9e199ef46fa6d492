#pragma once

#include <memory>

namespace VX::ErrorHandling
{
class VxErrorData_Base;
}

namespace VX::ProjectHandling
{
class VxIProjectHandler;

// Writes "app_settings.json" where a failure must end nothing: at the start, at a new project and at the quit.
// A folder that cannot be written or a full disk leaves the old file as it was and the settings in memory; the
// failure is logged, and the user is shown it once per run, not at every write.
class VxApplicationSettingsWrite
{
public:
    VxApplicationSettingsWrite() = delete;

    // Who tells the user of a failure: the error handler's announcement once the write's scope has ended, or the
    // caller, whose record is then not announced at all (at the quit, an announcement would come too late, and in
    // an unattended run it would end the run once more with the error's exit code).
    enum class Report
    {
        Announced,
        ToCaller
    };

    // Writes through the handler; the caller holds the project-data lock. Answers the failure's record, none once
    // the file is written. The record keeps its Show flag only for the first failure of the run.
    static std::shared_ptr<ErrorHandling::VxErrorData_Base> write(VxIProjectHandler& handler,
                                                                  Report report = Report::Announced);

    // Whether a failure has been shown in this run; the previous value is answered.
    static bool exchangeFailureShown(bool shown);
};
} // namespace VX::ProjectHandling
