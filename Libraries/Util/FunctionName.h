#pragma once

#include "Util/TypeName.h"

#include <string>
#include <vector>

namespace Ostrel::Lib::Util
{
// Turns the compiler's decorated function signature ("static void VX::A<N>::f(int) [with int N = 3]")
// into the qualified name the logs print ("VX::A<3>::f"): return type and parameter list are dropped,
// template parameters of enclosing classes are replaced by their values, a function template's own
// arguments are left out, and a lambda is named as its closure's call operator inside the enclosing
// function ("VX::A::f::<lambda_1>::operator ()").
//
// printedTemplateArguments holds types in their printed form ("enum VX::E", "class VX::C"): a template
// argument naming one of them is printed in that form, as in "VX::A<enum VX::E>::f".
std::string qualifiedFunctionName(const char* prettyFunction,
                                  const std::vector<std::string>& printedTemplateArguments = {});

template <typename... Types>
std::vector<std::string> typeNamesOf()
{
    return {typeNameOf<Types>()...};
}
} // namespace Ostrel::Lib::Util

// The types that function names print with their enum/class/struct word. A class template lists its type
// parameters with OSTREL_PRINTED_TEMPLATE_ARGUMENTS; everywhere else this empty list applies.
inline std::vector<std::string> ostrelPrintedTemplateArguments()
{
    return {};
}

// Inside a class template: function names of its members print these type parameters in their full form,
// "Event_Promise<enum VX::Threading::SynchronizationId>::rearm".
#define OSTREL_PRINTED_TEMPLATE_ARGUMENTS(...)                                                                         \
    static std::vector<std::string> ostrelPrintedTemplateArguments()                                                   \
    {                                                                                                                  \
        return ::Ostrel::Lib::Util::typeNamesOf<__VA_ARGS__>();                                                        \
    }

// The qualified name of the enclosing function, computed once per call site.
#define OSTREL_FUNCTION_NAME                                                                                           \
    (__extension__({                                                                                                   \
        static const std::string ostrelQualifiedFunctionName =                                                         \
            ::Ostrel::Lib::Util::qualifiedFunctionName(__PRETTY_FUNCTION__, ostrelPrintedTemplateArguments());        \
        ostrelQualifiedFunctionName;                                                                                   \
    }))

// The location of the call site as the foundation library records it.
#define OSTREL_SOURCE_LOCATION() ::SourceLocationInfo(__FILE__, __LINE__, OSTREL_FUNCTION_NAME)
