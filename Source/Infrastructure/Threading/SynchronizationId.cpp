/*
 * Gives synchronization points their names and writes trace lines about operations on them.
 */
#include "Infrastructure/Threading/SynchronizationId.h"

#include "Util/NameTable.h"

#include "Infrastructure/Logging/VxLogging.h"

#include <array>

namespace VX::Threading
{
namespace
{
// The order must match the enum values, which serve as the index.
constexpr std::array<std::string_view, 4> synchronizationIdNames = {
    "SaveProject", "LoadProject", "SavingGrooveDataDone", "MessageFilterThread"};
} // namespace

std::string_view getSynchronizationIdName(SynchronizationId id)
{
    return Ostrel::Lib::Util::nameFromTable(synchronizationIdNames, id);
}

void logSynchronizationTrace(const char* eventClass, const char* operation, SynchronizationId id)
{
    StringConcatCustom text;
    text.appendCString("Synchronization: ");
    text.appendCString(eventClass);
    text.appendCString("::");
    text.appendCString(operation);
    // The operation has to bring its own opening parenthesis, as the closing one is added here:
    // "Event", "wait(" and LoadProject give "Synchronization: Event::wait(LoadProject)".
    text.append(getSynchronizationIdName(id));
    text.appendChar(')');
    logMessage(LogLevelDebug, VxLogCategory::Threading, text);
}
} // namespace VX::Threading
