/*
 * Checks that type names are printed in one fixed spelling, with a leading class, struct or enum
 * and no space between template arguments. The empty types below exist for their names alone.
 */
#include "Util/TypeName.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace VX::ThreadPool
{
class VxIThreadPool
{
};
} // namespace VX::ThreadPool

namespace VX::Test
{
struct DeclaredStruct
{
};
enum class Colour
{
    Red
};
template <typename T, int N>
class Holder
{
};
} // namespace VX::Test

// The test expects "struct" for this type, and the declaration here is what announces it as one.
OSTREL_DECLARED_AS_STRUCT(VX::Test::DeclaredStruct);

using Ostrel::Lib::Util::dynamicTypeNameOf;
using Ostrel::Lib::Util::typeNameOf;

TEST(TypeName, PrintsTheWindowsCompilerForm)
{
    EXPECT_EQ(typeNameOf<VX::ThreadPool::VxIThreadPool>(), "class VX::ThreadPool::VxIThreadPool");
    EXPECT_EQ(typeNameOf<const VX::ThreadPool::VxIThreadPool&>(), "class VX::ThreadPool::VxIThreadPool");
    EXPECT_EQ(typeNameOf<VX::Test::DeclaredStruct>(), "struct VX::Test::DeclaredStruct");
    EXPECT_EQ(typeNameOf<VX::Test::Colour>(), "enum VX::Test::Colour");
    EXPECT_EQ(typeNameOf<int>(), "int");
    // The extra parentheses keep the comma in Holder<int, 3> from splitting the macro's arguments.
    EXPECT_EQ((typeNameOf<VX::Test::Holder<int, 3>>()), "class VX::Test::Holder<int,3>");
}

TEST(TypeName, StandardExceptionsWithoutTheLibraryInlineNamespace)
{
    EXPECT_EQ(typeNameOf<std::runtime_error>(), "class std::runtime_error");
    // Bound to the base class, so typeid has to find the thrown type at run time.
    const std::exception& caught = std::out_of_range("x");
    EXPECT_EQ(dynamicTypeNameOf(typeid(caught)), "class std::out_of_range");
    EXPECT_EQ(typeNameOf<std::string>().find("__cxx11"), std::string::npos);
}
