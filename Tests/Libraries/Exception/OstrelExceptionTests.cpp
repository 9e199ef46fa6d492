/*
 * Checks the texts and source locations that OstrelException carries, and how it behaves when
 * copied and thrown. A real exception comes from registering an interface twice with
 * InterfaceManager; the other tests build theirs from a fixed SourceLocationInfo. The registry
 * outlasts a single test, so the test that fills it also empties it.
 */
#include "Exception/OstrelException.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <gtest/gtest.h>

using Ostrel::Lib::Exception::OstrelException;

namespace
{
class VxIProbe : public Interfaceable, public InterfaceClass<VxIProbe>
{
public:
    void setRunLevel(RunLevel) override {}
};
} // namespace

TEST(OstrelException, TextOfASecondRegistration)
{
    VxIProbe first;
    VxIProbe second;
    InterfaceManager::setInterface<VxIProbe>(&first);
    try
    {
        // The registry holds one object per interface type, so another object of the same type is
        // refused too.
        InterfaceManager::setInterface<VxIProbe>(&second);
        FAIL() << "a second registration must throw";
    }
    catch (const OstrelException& exception)
    {
        const auto& location = exception.getLocation();
        EXPECT_EQ(exception.getDescription(), "Interface already registered.");
        EXPECT_EQ(location.getFunction(), "InterfaceManager::setInterface");
        // The line number is taken from the exception itself, so edits to the header that move the
        // throwing line do not break this test.
        EXPECT_EQ(exception.toString(), "Exception. Description: Interface already registered., LocationInterfaceManager.h:" +
                                            std::to_string(location.getLine()) + " --- InterfaceManager::setInterface()");
    }
    // The registered object is a local of this test; left in place, its pointer would dangle.
    InterfaceManager::removeInterface<VxIProbe>();
}

TEST(OstrelException, CopyKeepsDescriptionAndLocation)
{
    const OstrelException original(SourceLocationInfo("/a/b.cpp", 4, "X::y"), "broken");
    const OstrelException copy(original);
    EXPECT_EQ(copy.getDescription(), "broken");
    // Only the file name is kept from the path: "/a/b.cpp" becomes "b.cpp".
    EXPECT_EQ(copy.getLocation().toString(), "b.cpp:4 --- X::y()");
    EXPECT_EQ(copy.toString(), original.toString());
    // what() does not contain the description; callers need getDescription() or toString() for it.
    EXPECT_EQ(std::string(copy.what()).find("broken"), std::string::npos);
}

TEST(OstrelException, ThrowHelperThrowsACopy)
{
    const OstrelException original(SourceLocationInfo("c.cpp", 1, "f"), "thrown");
    try
    {
        Ostrel::Lib::Exception::throwOstrelException(original);
    }
    catch (const OstrelException& caught)
    {
        // The thrown object must be separate, because the original may go out of scope before a
        // handler is reached.
        EXPECT_NE(&caught, &original);
        EXPECT_EQ(caught.getDescription(), "thrown");
        return;
    }
    FAIL() << "nothing was thrown";
}

TEST(OstrelException, DefaultIsEmpty)
{
    const OstrelException exception;
    EXPECT_TRUE(exception.getDescription().empty());
    EXPECT_TRUE(exception.getLocation().isEmpty());
}
