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
};
} // namespace VX::ErrorHandling

TEST(FunctionName, MacroGivesTheQualifiedName)
{
    const auto location = VX::ErrorHandling::VxConditionVerifier<51>::verifyData();
    EXPECT_EQ(location.getFunction(), "VX::ErrorHandling::VxConditionVerifier<51>::verifyData");
    EXPECT_NE(location.getFile().find("FunctionNameTests.cpp"), std::string::npos);
    EXPECT_GT(location.getLine(), 0);

    EXPECT_EQ(VX::ErrorHandling::VxErrorHandler::raiseError("", 1), "VX::ErrorHandling::VxErrorHandler::raiseError");
    EXPECT_EQ(VX::ErrorHandling::VxErrorHandler()(), "VX::ErrorHandling::VxErrorHandler::operator()");
    EXPECT_EQ(VX::ErrorHandling::VxErrorHandler().fromLambda(), "VX::ErrorHandling::VxErrorHandler::fromLambda");
}

TEST(FunctionName, SignaturesAreReducedToTheName)
{
    struct Case
    {
        const char* signature;
        const char* expected;
    };
    const Case cases[] = {
        {"void f()", "f"},
        {"static void InterfaceManager::setInterface(I*) [with I = VX::A]", "InterfaceManager::setInterface"},
        {"std::vector<std::pair<int, int> > VX::A::list(int) const", "VX::A::list"},
        {"VX::B<T, N>::B() [with T = int; int N = 4]", "VX::B<int, 4>::B"},
        {"VX::A::operator bool() const", "VX::A::operator bool"},
        {"int main(int, char**)", "main"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qualifiedFunctionName(c.signature), c.expected) << c.signature;
}
