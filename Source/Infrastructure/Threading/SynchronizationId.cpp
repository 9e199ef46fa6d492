#include "Infrastructure/Threading/SynchronizationId.h"

#include "Infrastructure/Logging/VxLogging.h"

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

void logSynchronizationTrace(const char* eventClass, const char* operation, SynchronizationId id)
{
    StringConcatCustom text;
    text.appendCString("Synchronization: ");
    text.appendCString(eventClass);
    text.appendCString("::");
    text.appendCString(operation);
    text.append(getSynchronizationIdName(id));
    text.appendChar(')');
    logMessage(LogLevelDebug, VxLogCategory::Threading, text);
}
} // namespace VX::Threading
