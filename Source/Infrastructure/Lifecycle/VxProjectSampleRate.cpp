/*
 * Keeps one process-wide sample rate in an atomic, so a read is a single load. A new rate is first
 * checked against the configured list and then stored. Only after the store is the change posted,
 * so a receiver that reads the rate finds the new value or a later one.
 */
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"

#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"

#include <atomic>

namespace VX::Lifecycle
{
namespace
{
std::atomic<double> projectSampleRate{NoProjectSampleRate};
} // namespace

bool isSupportedSampleRate(double sampleRate)
{
    const auto* item = Config::getConfigItem<Config::VxConfigItemId::SupportedSampleRates>();
    return item != nullptr && item->get().contains(sampleRate);
}

double getProjectSampleRate()
{
    return projectSampleRate.load();
}

bool setProjectSampleRate(double sampleRate)
{
    if (!isSupportedSampleRate(sampleRate))
        return false;
    projectSampleRate.store(sampleRate);
    if (VxMessageHandler::isInitialized())
        VxMessageHandler::postEmptyMessageAsync<VxMessageId::ProjectSampleRateChanged, 0>();
    return true;
}

void clearProjectSampleRate()
{
    projectSampleRate.store(NoProjectSampleRate);
}
} // namespace VX::Lifecycle
