/*
 * Simulates a smaller or busier machine from a pair of numbers on the command line. The value is
 * split and converted completely before the CPU utility is touched, so a value that cannot be read
 * changes neither setting. Conversion errors take the same route as a parse error of the whole
 * command line.
 */
#include "Components/CommandLineHandler/VxCommandLineAction_CpuDebug.h"

#include "Components/CommandLineHandler/VxCommandLineHandler.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Lifecycle/VxStartupHandler.h"
#include "Test/Utilities/VxTestingCpuUtil.h"
#include "Util/StringFunctions.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <boost/lexical_cast.hpp>

#include <cstdint>

namespace VX::Lifecycle
{
VxCommandLineOptionType VxCommandLineAction_CpuDebug::getOptionType() const
{
    return VxCommandLineOptionType::StringValue;
}

int VxCommandLineAction_CpuDebug::getActionId() const
{
    return 8;
}

VxCommandLineOptionInfo VxCommandLineAction_CpuDebug::getOptionInfo() const
{
    return {"C", "cpu-debug",
            "Set two cpu settings for debugging. \n1) the maximum of CPU cores to use and \n2) the number of busy "
            "threads.\nSet zero when not using one setting.\nForm: MaxCount,BusyThreads"};
}

VxCommandLineCallback VxCommandLineAction_CpuDebug::getCallback() const
{
    return &VxCommandLineAction_CpuDebug::run;
}

void VxCommandLineAction_CpuDebug::run(const std::string& value)
{
    if (!VxStartupHandler::getInstance().isStatePassed(VxStartupState::CommandLineFirstPhase))
        return;
    const auto parts = Ostrel::Lib::Util::splitString(value, ",");
    VX_ASSERT(parts.size() == 2);
    // The assertion may be switched off, so the size is tested again before parts[1] is read.
    // Where the assertion lets it go on, "4,2,1" is carried out as 4 and 2.
    if (parts.size() < 2)
        return;

    // A part that is not a number is a command line that cannot be read, not a failed start-up.
    std::int32_t maxCount = 0;
    std::int32_t busyThreads = 0;
    // Set after both conversions: with "4,x" maxCount is already 4 when the second cast throws,
    // and only this flag keeps it from being used.
    bool converted = false;
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [&] {
            // lexical_cast wants the whole part to be a number, so "4, 2" fails on the blank
            // before the 2.
            maxCount = boost::lexical_cast<std::int32_t>(parts[0]);
            busyThreads = boost::lexical_cast<std::int32_t>(parts[1]);
            converted = true;
        },
        &VxCommandLineHandler::handleParseError, ErrorHandling::defaultFinallyInvocationData);
    if (!converted)
        return;

    auto& cpuUtil = Test::Util::VxTestingCpuUtil::getInstance();
    // Zero and negative numbers skip a setting: "0,3" starts three busy threads and leaves the
    // processors unrestricted.
    if (maxCount > 0)
        cpuUtil.restrictAvailableCpuCores(maxCount);
    if (busyThreads > 0)
        cpuUtil.startBusyThreads(busyThreads);
}
} // namespace VX::Lifecycle
