#pragma once

#include <string>

namespace Ostrel::Lib::Util
{
// Turns the compiler's decorated function signature ("static void VX::A<N>::f(int) [with int N = 3]")
// into the qualified name the logs print ("VX::A<3>::f"): return type and parameter list are dropped,
// template parameters of enclosing classes are replaced by their values.
std::string qualifiedFunctionName(const char* prettyFunction);
} // namespace Ostrel::Lib::Util

// The qualified name of the enclosing function, computed once per call site.
#define OSTREL_FUNCTION_NAME                                                                                           \
    (__extension__({                                                                                                   \
        static const std::string ostrelQualifiedFunctionName =                                                         \
            ::Ostrel::Lib::Util::qualifiedFunctionName(__PRETTY_FUNCTION__);                                           \
        ostrelQualifiedFunctionName;                                                                                   \
    }))

// The location of the call site as the foundation library records it.
#define OSTREL_SOURCE_LOCATION() ::SourceLocationInfo(__FILE__, __LINE__, OSTREL_FUNCTION_NAME)
