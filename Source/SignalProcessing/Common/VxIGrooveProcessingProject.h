#pragma once

#include <cstdint>

namespace VX::Data
{
class VxProjectData;
class VxProjectSettings;
} // namespace VX::Data

namespace VX::ProjectHandling
{
class VxProjectDataAccess;
}

namespace VX::SignalProcessing
{
// The project state flags that tell whether a stage of groove processing is up to date (values as the
// project state keeps them).
enum class VxGrooveProjectStateFlag : std::uint32_t
{
    HasGrooveData = 8,
    HasAnalysisData = 16,
    HasPreviewData = 32,
    GrooveNeedsUpdate = 64,
    AnalysisNeedsUpdate = 128,
    PreviewNeedsUpdate = 256
};

// What groove processing needs of project handling: the project data and settings, reached through an access
// of the pass's write hold, and the project state flags. Project handling implements it over its data and
// its project state.
class VxIGrooveProcessingProject
{
public:
    virtual ~VxIGrooveProcessingProject() = default;

    virtual Data::VxProjectData& getProjectData(const ProjectHandling::VxProjectDataAccess& access) = 0;
    virtual Data::VxProjectSettings& getProjectSettings(const ProjectHandling::VxProjectDataAccess& access) = 0;
    virtual bool isProjectStateSet(VxGrooveProjectStateFlag flag) const = 0;
};

// A stage is up to date when its has-data flag is set and its needs-update flag is clear.
inline bool isGrooveStageUpToDate(const VxIGrooveProcessingProject& project, VxGrooveProjectStateFlag hasData,
                                  VxGrooveProjectStateFlag needsUpdate)
{
    return project.isProjectStateSet(hasData) && !project.isProjectStateSet(needsUpdate);
}
} // namespace VX::SignalProcessing
