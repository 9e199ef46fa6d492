/*
 * Checks which host is read from a web address and whether the address counts as usable. Each row
 * trims the text before asking for the host but passes it untrimmed to the usability check, which
 * therefore has to cope with surrounding spaces itself.
 */
#include "Utilities/VxWebAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using VX::Util::VxWebAddress;

TEST(VxWebAddressTest, AnAddressIsUsableWithASchemeAndAHostOutsideTheReservedInvalidDomain)
{
    struct Case
    {
        std::string address;
        std::string host;
        bool usable;
    };
    // The host comes back in lower case without user name and port, but keeps the brackets of an
    // IPv6 address and a final dot. Only the last label decides about the reserved domain, so
    // "invalid.example.org" is usable.
    const std::vector<Case> cases{
        {"https://updates.example.org/update/", "updates.example.org", true},
        {" http://127.0.0.1:8080/x ", "127.0.0.1", true},
        {"http://user@[::1]:8080/x", "[::1]", true},
        {"https://Crash.Example.ORG", "crash.example.org", true},
        {"https://quorvin.invalid/vx_crashlogs/vx_crash_upload.php", "quorvin.invalid", false},
        {"https://QUORVIN.INVALID.", "quorvin.invalid.", false},
        {"https://invalid/x", "invalid", false},
        {"https://invalid.example.org/x", "invalid.example.org", true},
        {"", "", false},
        {"   ", "", false},
        {"quorvin.example.org/update", "", false},
        {"://example.org/x", "example.org", false},
        {"https:///path-only", "", false},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.address);
        EXPECT_EQ(VxWebAddress::hostOf(juce::String(testCase.address).trim()).toStdString(), testCase.host);
        EXPECT_EQ(VxWebAddress::isUsable(testCase.address), testCase.usable);
    }
}
