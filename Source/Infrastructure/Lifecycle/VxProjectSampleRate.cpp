#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"

#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"

#include <atomic>

namespace VX::Lifecycle
{
namespace
{
constexpr double NoProjectSampleRate = -1.0;

std::atomic<double> projectSampleRate{NoProjectSampleRate};

ProjectSampleRateAnnouncer& announcer()
{
    static ProjectSampleRateAnnouncer instance;
    return instance;
}

bool isSupportedSampleRate(double sampleRate)
{
    const auto* item = Config::getConfigItem<Config::VxConfigItemId::SupportedSampleRates>();
    return item != nullptr && item->get().contains(sampleRate);
}
} // namespace

double getProjectSampleRate()
{
    return projectSampleRate.load();
}

bool setProjectSampleRate(double sampleRate)
{
    if (!isSupportedSampleRate(sampleRate))
        return false;
    projectSampleRate.store(sampleRate);
    if (announcer())
        announcer()();
    return true;
}

void clearProjectSampleRate()
{
    projectSampleRate.store(NoProjectSampleRate);
}

void setProjectSampleRateAnnouncer(ProjectSampleRateAnnouncer newAnnouncer)
{
    announcer() = std::move(newAnnouncer);
}
} // namespace VX::Lifecycle
