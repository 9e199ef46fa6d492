#pragma once

#include <juce_core/juce_core.h>

namespace VX::Web
{
// Asks the maker's web site once per start which version is current and offers the update page when it is
// newer than this one. The address comes from QUORVIN_UPDATE_URL when that is set, else from the built-in
// host; the path is fixed. Without a usable address (empty, or the built-in placeholder) the check is skipped.
class VxUpdateHandler
{
public:
    VxUpdateHandler() = delete;

    // True when the site reports a newer version. Blocks for the exchange (10 s connect and read time-outs,
    // at most 1 KiB read): call it on a worker thread only.
    static bool checkForUpdate();
    // Ends a request in progress at once (its check answers false); checks begun once quitting has started
    // are not made. For the shutdown, before it waits for the workers.
    static void cancelPendingRequest();
    // On the message thread: the "Update Available" box; Open shows the update page in the browser.
    static void offerUpdatePage();

    // The request address, empty when no usable address is configured.
    static juce::String getRequestAddress();
    // The form fields in the order they are sent.
    static juce::StringPairArray getRequestFields();

    static constexpr const char* ownVersion = "2.1.0";
    static constexpr int maxReplyBytes = 1024;
    static constexpr int timeOutMs = 10000;
};
} // namespace VX::Web
