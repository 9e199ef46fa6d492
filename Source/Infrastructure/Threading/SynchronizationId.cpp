#include "Infrastructure/Threading/SynchronizationId.h"

#include <array>

namespace VX::Threading
{
namespace
{
constexpr std::array<std::string_view, 4> synchronizationIdNames = {
    "SaveProject", "LoadProject", "SavingGrooveDataDone", "MessageFilterThread"};
} // namespace

std::string_view getSynchronizationIdName(SynchronizationId id)
{
    const auto index = static_cast<int>(id);
    if (index < 0 || index >= static_cast<int>(synchronizationIdNames.size()))
        return {};
    return synchronizationIdNames[static_cast<std::size_t>(index)];
}
} // namespace VX::Threading
