/*
 * Names task ids from a constant table of six entries, the last being "Count"; table and ids have
 * to be changed together.
 */
#include "Infrastructure/Lifecycle/VxAsyncTaskId.h"

#include "Util/NameTable.h"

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
    return Ostrel::Lib::Util::nameFromTable(asyncTaskIdNames, id);
}
} // namespace VX::Lifecycle
