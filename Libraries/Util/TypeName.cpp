/*
 * Demangles type names through the C++ ABI and rewrites the spellings that differ from the Windows
 * form.
 */
#include "Util/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Ostrel::Lib::Util
{
namespace
{
void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (auto position = text.find(from); position != std::string::npos; position = text.find(from, position + to.size()))
        text.replace(position, from.size(), to);
}

std::string demangle(const char* mangled)
{
    int status = 0;
    // The ABI function allocates its result with malloc, hence std::free. If demangling fails, the
    // mangled name is returned.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}
} // namespace

std::string readableTypeName(const std::type_info& type)
{
    auto name = demangle(type.name());
    replaceAll(name, "std::__cxx11::", "std::");
    replaceAll(name, "[abi:cxx11]", "");
    replaceAll(name, "(anonymous namespace)", "`anonymous namespace'");
    replaceAll(name, ", ", ",");
    return name;
}

std::string dynamicTypeNameOf(const std::type_info& type)
{
    return "class " + readableTypeName(type);
}
} // namespace Ostrel::Lib::Util
