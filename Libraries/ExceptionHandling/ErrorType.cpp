/*
 * Turns a crash kind into its name through a constant table.
 */
#include "ExceptionHandling/ErrorType.h"

#include "Util/NameTable.h"

#include <array>

namespace Ostrel::Lib::ExceptionHandling
{
namespace
{
// The order follows the enum values: SignalILL is 8 and stands ninth. A new kind needs its name at
// the matching place.
constexpr std::array<std::string_view, 13> errorTypeNames{
    "AccessViolation", "DivisionByZero", "StdTerminate", "StdAbort", "PureVirtualFunctionCall",
    "InvalidParameter", "NewOperatorFault", "WindowsSoftError", "SignalILL", "SignalINT", "SignalSEGV",
    "SignalTERM", "SignalFPE"};
} // namespace

std::string_view getErrorTypeName(ErrorType type)
{
    return Ostrel::Lib::Util::nameFromTable(errorTypeNames, type);
}
} // namespace Ostrel::Lib::ExceptionHandling
