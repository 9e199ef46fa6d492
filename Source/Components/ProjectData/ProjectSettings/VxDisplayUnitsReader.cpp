/*
 * Holds one reader function for the whole process behind a mutex and calls it to learn the current
 * display units.
 */
#include "Components/ProjectData/ProjectSettings/VxDisplayUnitsReader.h"

#include <mutex>
#include <utility>

namespace VX::Data
{
namespace
{
std::mutex& displayUnitsReaderMutex()
{
    static std::mutex mutex;
    return mutex;
}

VxDisplayUnitsReader::Reader& installedDisplayUnitsReader()
{
    static VxDisplayUnitsReader::Reader reader;
    return reader;
}
} // namespace

VxDisplayUnits VxDisplayUnitsReader::read()
{
    // The reader is copied under the mutex but called after its release, so a reader that itself
    // calls install does not block on it.
    Reader reader;
    {
        std::lock_guard<std::mutex> lock(displayUnitsReaderMutex());
        reader = installedDisplayUnitsReader();
    }
    if (!reader)
        return VxDisplayUnits::Metric;
    return reader(ProjectHandling::VxProjectDataAccess(ProjectHandling::AccessType::Read));
}

VxDisplayUnitsReader::Reader VxDisplayUnitsReader::install(Reader reader)
{
    std::lock_guard<std::mutex> lock(displayUnitsReaderMutex());
    return std::exchange(installedDisplayUnitsReader(), std::move(reader));
}
} // namespace VX::Data
