/*
 * Turns a start-up state into its log name with the state's number as index, so the names must
 * stand in the order of the enum values, 0 to 9.
 */
#include "Infrastructure/Lifecycle/VxStartupState.h"

#include "Util/NameTable.h"

namespace VX::Lifecycle
{
std::string_view getStartupStateName(VxStartupState state)
{
    static constexpr std::array<std::string_view, 10> startupStateNames = {
        "Unknown",           "LoggedConfigured",  "CommandLineFirstPhase",  "ExceptionHandlerRegistered",
        "InterfacesCreated", "MainWindowCreated", "RunLevel_Running",       "CommandLineSecondPhase",
        "PostInitDone",      "UpAndRunning"};
    return Ostrel::Lib::Util::nameFromTable(startupStateNames, state);
}
} // namespace VX::Lifecycle
