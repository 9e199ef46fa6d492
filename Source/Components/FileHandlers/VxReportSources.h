#pragma once

namespace VX::Data
{
class VxProjectData;
class VxProjectSettings;
struct VxGeneralSettings;
} // namespace VX::Data

namespace VX::FileHandling
{
// Where a report reads the project: the project data, its settings and the general application
// settings. A report reads them only while it holds a read try-lock of the project data.
struct VxReportSources
{
    const Data::VxProjectData& project;
    const Data::VxProjectSettings& settings;
    const Data::VxGeneralSettings& general;
};
} // namespace VX::FileHandling
