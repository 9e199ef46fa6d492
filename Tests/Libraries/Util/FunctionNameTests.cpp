/*
 * Tests how the signature text of a function is cut down to its qualified name. The sample classes
 * expand the macros inside methods, operators, lambdas and templates, because a macro describes
 * the function in which it is expanded. The last test passes fixed signatures straight to
 * qualifiedFunctionName, which covers forms that the samples do not produce.
 */
#include "Util/FunctionName.h"
#include "Util/SourceLocationInfo.h"

#include <gtest/gtest.h>

using Ostrel::Lib::Util::qualifiedFunctionName;

namespace VX::ErrorHandling
{
template <int N>
class VxConditionVerifier
{
public:
    static SourceLocationInfo verifyData() { return OSTREL_SOURCE_LOCATION(); }
};

class VxErrorHandler
{
public:
    static std::string raiseError(const std::string&, int) { return OSTREL_FUNCTION_NAME; }
    std::string operator()() const { return OSTREL_FUNCTION_NAME; }
    std::string fromLambda() const
    {
        return []() { return std::string(OSTREL_FUNCTION_NAME); }();
    }
    std::string fromNestedLambda() const
    {
        // Two levels of lambda, each called at once, so the name must hold one lambda part for
        // each level.
        return [](int) { return [] { return std::string(OSTREL_FUNCTION_NAME); }(); }(1);
    }
};

enum class Kind
{
    First
};
struct Record
{
};

// Type parameters listed for printing appear with their enum/class word, also inside lambdas and when a
// member template's own arguments are dropped.
template <typename K, typename R, int N>
class Holder
{
public:
    // Only the types K and R are listed; N is a number and has no kind word to print.
    OSTREL_PRINTED_TEMPLATE_ARGUMENTS(K, R)

    static std::string name() { return OSTREL_FUNCTION_NAME; }
    template <typename U>
    static std::string fromMemberTemplateLambda(U)
    {
        // The generic lambda takes a pack, here an int and a double, and neither may appear in the
        // name.
        return [](auto&&...) { return std::string(OSTREL_FUNCTION_NAME); }(1, 2.0);
    }
};

// Without the list the arguments print as the compiler spells them.
template <typename K>
struct Unlisted
{
    static std::string name() { return OSTREL_FUNCTION_NAME; }
};
} // namespace VX::ErrorHandling

TEST(FunctionName, MacroGivesTheQualifiedName)
{
    const auto location = VX::ErrorHandling::VxConditionVerifier<51>::verifyData();
    EXPECT_EQ(location.getFunction(), "VX::ErrorHandling::VxConditionVerifier<51>::verifyData");
    // The directories in front depend on the build, so only the file name is looked for.
    EXPECT_NE(location.getFile().find("FunctionNameTests.cpp"), std::string::npos);
    EXPECT_GT(location.getLine(), 0);

    EXPECT_EQ(VX::ErrorHandling::VxErrorHandler::raiseError("", 1), "VX::ErrorHandling::VxErrorHandler::raiseError");
    // The first parentheses make a temporary and the second call it. A member operator prints as
    // operator(), while a lambda's prints as operator () with a space.
    EXPECT_EQ(VX::ErrorHandling::VxErrorHandler()(), "VX::ErrorHandling::VxErrorHandler::operator()");
    EXPECT_EQ(VX::ErrorHandling::VxErrorHandler().fromLambda(),
              "VX::ErrorHandling::VxErrorHandler::fromLambda::<lambda_1>::operator ()");
    EXPECT_EQ(VX::ErrorHandling::VxErrorHandler().fromNestedLambda(),
              "VX::ErrorHandling::VxErrorHandler::fromNestedLambda::<lambda_1>::operator ()::<lambda_1>::operator ()");
}

TEST(FunctionName, ListedTemplateArgumentsPrintTheirKind)
{
    using namespace VX::ErrorHandling;
    // Record is declared as a struct but prints with the word class.
    EXPECT_EQ((Holder<Kind, Record, 7>::name()),
              "VX::ErrorHandling::Holder<enum VX::ErrorHandling::Kind, class VX::ErrorHandling::Record, 7>::name");
    // Inside the nested Holder the spelling differs: Kind keeps its enum word, Record has no class
    // word and the commas have no space after them. The char deduced for U is left out.
    EXPECT_EQ((Holder<Kind, Holder<Kind, Record, 1>, 2>::fromMemberTemplateLambda('x')),
              "VX::ErrorHandling::Holder<enum VX::ErrorHandling::Kind, class VX::ErrorHandling::Holder<enum "
              "VX::ErrorHandling::Kind,VX::ErrorHandling::Record,1>, 2>::fromMemberTemplateLambda::<lambda_1>::"
              "operator ()");
    EXPECT_EQ(Unlisted<Kind>::name(), "VX::ErrorHandling::Unlisted<VX::ErrorHandling::Kind>::name");
}

TEST(FunctionName, SignaturesAreReducedToTheName)
{
    struct Case
    {
        const char* signature;
        const char* expected;
    };
    // Return type and parameters go, while class template arguments stay with the values of the
    // with clause put in: VX::B<T, N> with T = int and N = 4 gives VX::B<int, 4>. A function's own
    // arguments are dropped, as in reg<int, VX::H>. A return type can itself contain spaces and
    // commas, and the < of operator< opens no argument list.
    const Case cases[] = {
        {"void f()", "f"},
        {"static void InterfaceManager::setInterface(I*) [with I = VX::A]", "InterfaceManager::setInterface"},
        {"std::vector<std::pair<int, int> > VX::A::list(int) const", "VX::A::list"},
        {"VX::B<T, N>::B() [with T = int; int N = 4]", "VX::B<int, 4>::B"},
        {"VX::A::operator bool() const", "VX::A::operator bool"},
        {"int main(int, char**)", "main"},
        {"VX::A::f(int)::<lambda(const juce::Message&)>", "VX::A::f::<lambda_1>::operator ()"},
        {"VX::wrap<main()::<lambda(int, int)> >(main()::<lambda(int, int)>)::<lambda(auto:2&& ...)> [with auto:2 = "
         "{int, int}]",
         "VX::wrap::<lambda_1>::operator ()"},
        {"VX::D<1>::f()::<lambda(auto:1)> [with auto:1 = int]", "VX::D<1>::f::<lambda_1>::operator ()"},
        {"VX::H::reg<int, VX::H>(VX::H*, void (VX::H::*)(int&))::<lambda(const int&)>",
         "VX::H::reg::<lambda_1>::operator ()"},
        {"<lambda()>", "<lambda_1>::operator ()"},
        {"bool VX::A<T>::operator<(const VX::A<T>&) const [with T = int]", "VX::A<int>::operator<"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qualifiedFunctionName(c.signature), c.expected) << c.signature;
}
