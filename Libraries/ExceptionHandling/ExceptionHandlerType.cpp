/*
 * Turns a handler type into its name through a constant table.
 */
#include "ExceptionHandling/ExceptionHandlerType.h"

#include "Util/NameTable.h"

#include <array>

namespace Ostrel::Lib::ExceptionHandling
{
namespace
{
// The order follows the enum values: CppStdTerminate is 8 and stands ninth. The crash dump prints
// these names beside the number.
constexpr std::array<std::string_view, 13> handlerTypeNames{
    "SEH", "PureVirtualCall", "MemoryNew", "InvalidParameter", "Abort", "SignalAbort", "SignalTerm",
    "SignalInterrupt", "CppStdTerminate", "Unexpected", "SignalFPE", "SignalILL", "SignalSEGV"};
} // namespace

std::string_view getExceptionHandlerTypeName(ExceptionHandlerType type)
{
    return Ostrel::Lib::Util::nameFromTable(handlerTypeNames, type);
}
} // namespace Ostrel::Lib::ExceptionHandling
