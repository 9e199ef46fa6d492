#include "ExceptionHandling/ExceptionHandlerType.h"

#include <array>

namespace Ostrel::Lib::ExceptionHandling
{
namespace
{
constexpr std::array<std::string_view, 13> handlerTypeNames{
    "SEH", "PureVirtualCall", "MemoryNew", "InvalidParameter", "Abort", "SignalAbort", "SignalTerm",
    "SignalInterrupt", "CppStdTerminate", "Unexpected", "SignalFPE", "SignalILL", "SignalSEGV"};
} // namespace

std::string_view getExceptionHandlerTypeName(ExceptionHandlerType type)
{
    const auto index = static_cast<int>(type);
    if (index < 0 || index >= static_cast<int>(handlerTypeNames.size()))
        return {};
    return handlerTypeNames[static_cast<std::size_t>(index)];
}
} // namespace Ostrel::Lib::ExceptionHandling
