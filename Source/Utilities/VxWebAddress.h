#pragma once

#include <juce_core/juce_core.h>

namespace VX::Util
{
// The web addresses of the update check and the crash-log upload, as configured or built in.
class VxWebAddress
{
public:
    VxWebAddress() = delete;

    // The host of "scheme://[user@]host[:port]/path", lower case; an IPv6 host keeps its brackets.
    static juce::String hostOf(const juce::String& address);
    // Whether the address names a server that can be reached at all: a scheme and a host, and not a host of
    // the reserved top-level domain "invalid", which never resolves and marks an address nobody configured.
    static bool isUsable(const juce::String& address);
};
} // namespace VX::Util
