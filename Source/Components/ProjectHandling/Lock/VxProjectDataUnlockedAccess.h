#pragma once

#include "Components/ProjectHandling/Lock/VxProjectDataAccessInterface.h"

#include <cstdint>

namespace VX::Data
{
class VxProjectData;
class VxSide;
class VxProjectSettings;
struct VxApplicationSettings;
} // namespace VX::Data

namespace VX::ProjectHandling
{
class VxIProjectHandler;

// Reaches the project data without any check, for code that has made sure a hold is in force. The data
// belongs to the project handler registered as VxIProjectHandler, looked up on first use.
class VxProjectDataUnlockedAccess : public VxProjectDataAccessInterface
{
public:
    ~VxProjectDataUnlockedAccess() override = default;

    VxIProjectHandler& getProjectHandler() const;

    Data::VxProjectData& getProjectData() const;
    Data::VxProjectSettings& getProjectSettings() const;
    Data::VxApplicationSettings& getApplicationSettings() const;
    int getCurrentSideIndex() const;
    void setCurrentSideIndex(int index) const;
    Data::VxSide& getCurrentSide() const;
    std::int64_t getProjectMemorySize() const;

protected:
    // Runs before every data getter.
    virtual void checkAccess() const {}

private:
    mutable VxIProjectHandler* m_project_handler = nullptr;
};
} // namespace VX::ProjectHandling
