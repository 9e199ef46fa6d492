#include "ExceptionHandling/ErrorType.h"

#include <array>

namespace Ostrel::Lib::ExceptionHandling
{
namespace
{
constexpr std::array<std::string_view, 13> errorTypeNames{
    "AccessViolation", "DivisionByZero", "StdTerminate", "StdAbort", "PureVirtualFunctionCall",
    "InvalidParameter", "NewOperatorFault", "WindowsSoftError", "SignalILL", "SignalINT", "SignalSEGV",
    "SignalTERM", "SignalFPE"};
} // namespace

std::string_view getErrorTypeName(ErrorType type)
{
    const auto index = static_cast<int>(type);
    if (index < 0 || index >= static_cast<int>(errorTypeNames.size()))
        return {};
    return errorTypeNames[static_cast<std::size_t>(index)];
}
} // namespace Ostrel::Lib::ExceptionHandling
