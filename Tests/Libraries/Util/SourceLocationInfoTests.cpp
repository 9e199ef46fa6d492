/*
 * Tests the long and short text forms of a source location and when it counts as empty.
 */
#include "Util/SourceLocationInfo.h"

#include <gtest/gtest.h>

TEST(SourceLocationInfo, ToStringTakesTheFileNameAfterTheLastSeparator)
{
    struct Case
    {
        const char* path;
        int line;
        const char* expected;
    };
    // Both kinds of slash separate and the last of either counts; a path ending in one leaves the
    // file name empty. A negative line is printed as it is.
    const Case cases[] = {
        {"C:\\src\\dir\\File.ext", 12, "File.ext:12 --- f()"},
        {"/home/src/dir/File.ext", 12, "File.ext:12 --- f()"},
        {"mixed\\dir/File.ext", 3, "File.ext:3 --- f()"},
        {"/home/src/dir/", 7, ":7 --- f()"},
        {"File.ext", -5, "File.ext:-5 --- f()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SourceLocationInfo(c.path, c.line, "f").toString(), c.expected) << c.path;
}

TEST(SourceLocationInfo, ShortString)
{
    EXPECT_EQ(SourceLocationInfo("a.cpp", 9, "VX::A::f").toShortString(), "VX::A::f():9");
    EXPECT_EQ(SourceLocationInfo("a.cpp", 9, "").toShortString(), "():9");
}

TEST(SourceLocationInfo, EmptyWhenFileOrLineIsMissing)
{
    EXPECT_TRUE(SourceLocationInfo().isEmpty());
    EXPECT_TRUE(SourceLocationInfo("", 3, "f").isEmpty());
    EXPECT_TRUE(SourceLocationInfo("a.cpp", 0, "f").isEmpty());
    EXPECT_FALSE(SourceLocationInfo("a.cpp", 1, "").isEmpty());
}
