#pragma once

#include "Components/ProjectHandling/Lock/VxProjectDataAccessInterface.h"

namespace VX::ProjectHandling
{
// Reaches the project data without any check, for code that has made sure a hold is in force.
// The data getters and the lookup of the project handler come with the project handler.
class VxProjectDataUnlockedAccess : public VxProjectDataAccessInterface
{
public:
    ~VxProjectDataUnlockedAccess() override = default;
};
} // namespace VX::ProjectHandling
