#pragma once

#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"

#include <functional>

namespace VX::Data
{
// Where the settings groups read the application's current display units when the application setting
// DisplayUnits has changed. They run inside the changing thread's write hold, so the reader gets a read
// access built for that hold and takes no lock. The owner of the application settings installs the reader;
// without one the units are Metric, the application's default.
class VxDisplayUnitsReader
{
public:
    using Reader = std::function<VxDisplayUnits(const ProjectHandling::VxProjectDataAccess&)>;

    static VxDisplayUnits read();
    // Answers the reader it replaces, so that a scope can put it back.
    static Reader install(Reader reader);
};
} // namespace VX::Data
