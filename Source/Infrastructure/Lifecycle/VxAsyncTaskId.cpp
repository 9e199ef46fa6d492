#include "Infrastructure/Lifecycle/VxAsyncTaskId.h"

#include <array>

namespace VX::Lifecycle
{
namespace
{
constexpr std::array<std::string_view, 6> asyncTaskIdNames = {
    "StateMachineThread", "ThreadPoolThread", "ThreadPoolWorkerThreads", "MessageFilterThread", "Watchdog", "Count"};
} // namespace

std::string_view getAsyncTaskIdName(VxAsyncTaskId id)
{
    const auto index = static_cast<int>(id);
    if (index < 0 || index >= static_cast<int>(asyncTaskIdNames.size()))
        return {};
    return asyncTaskIdNames[static_cast<std::size_t>(index)];
}
} // namespace VX::Lifecycle
