#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>

namespace Ostrel::Lib::Util
{
// Types declared with the struct keyword opt in here, so that their printed name starts with "struct ".
template <typename T>
struct DeclaredAsStruct : std::false_type
{
};

// The demangled name of a type as the Windows compiler prints it, without the class/struct/enum word:
// "VX::Data::VxSide", "std::runtime_error", "Foo<int,char>".
std::string readableTypeName(const std::type_info& type);

// The name under which a type is registered and logged, in the Windows compiler's form:
// "class VX::ThreadPool::VxIThreadPool", "struct VX::Foo", "enum VX::Bar", "int".
template <typename T>
std::string typeNameOf()
{
    using Bare = std::remove_cv_t<std::remove_reference_t<T>>;
    std::string prefix;
    if constexpr (std::is_enum_v<Bare>)
        prefix = "enum ";
    else if constexpr (std::is_union_v<Bare>)
        prefix = "union ";
    else if constexpr (std::is_class_v<Bare>)
        prefix = DeclaredAsStruct<Bare>::value ? "struct " : "class ";
    return prefix + readableTypeName(typeid(Bare));
}

// The same for the dynamic type of a polymorphic object (a caught exception, say); the keyword is "class ".
std::string dynamicTypeNameOf(const std::type_info& type);
} // namespace Ostrel::Lib::Util

#define OSTREL_DECLARED_AS_STRUCT(Type)                                                                                \
    template <>                                                                                                        \
    struct Ostrel::Lib::Util::DeclaredAsStruct<Type> : std::true_type                                                  \
    {                                                                                                                  \
    }
