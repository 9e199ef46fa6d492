/*
 * Sends system details and the program's own version to an update address, compares the version in
 * the reply with its own and, as a separate step, asks the user whether to open the update page.
 * checkForUpdate gathers address and fields, and readReply does the blocking exchange. The stream
 * in progress is shared between the checking thread and the shutdown through one pointer under one
 * mutex. For the shutdown to stop later checks too, the quit flag must be set before
 * cancelPendingRequest runs.
 */
#include "Components/Lifecycle/VxUpdateHandler.h"

#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Resources/VxTextIds.h"
#include "Util/FunctionName.h"
#include "Utilities/VxStringConverter.h"
#include "Utilities/VxWebAddress.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

namespace VX::Web
{
namespace
{
constexpr const char* builtInUpdateHost = "https://quorvin.invalid";
constexpr const char* updateRequestPath = "/update/get_version.php";
constexpr const char* notAvailable = "N/A";
constexpr int maxRedirects = 5;

// The request in progress, so that the shutdown can end it.
std::mutex& pendingRequestMutex()
{
    static std::mutex instance;
    return instance;
}

// Hands out the pointer by reference so that callers can set it; access it only with
// pendingRequestMutex held. It doesn't own the stream, which lives on the stack of readReply.
juce::WebInputStream*& pendingRequest()
{
    static juce::WebInputStream* instance = nullptr;
    return instance;
}

bool isQuitting()
{
    // A missing config item counts as not quitting.
    const auto* quitting = Config::getConfigItem<Config::VxConfigItemId::QuitInProgress>();
    return quitting != nullptr && quitting->get();
}

void logUpdateLine(LogLevel level, const std::string& functionName, const std::string& text)
{
    StringConcatCustom line;
    line.appendChar('(');
    line.append(functionName);
    line.appendCString("):");
    line.append(text);
    logMessage(level, VxLogCategory::General, line);
}

juce::String orNotAvailable(const juce::String& value)
{
    return value.isEmpty() ? juce::String(notAvailable) : value;
}

// Registers the stream for cancelling while it lives; refuses when quitting has begun.
class PendingRequestRegistration
{
public:
    explicit PendingRequestRegistration(juce::WebInputStream& stream)
    {
        std::lock_guard<std::mutex> lock(pendingRequestMutex());
        // Tested under the mutex that cancelPendingRequest takes: either the flag is seen here and
        // no request starts, or the stream is already registered when the cancelling looks for it.
        if (isQuitting())
            return;
        pendingRequest() = &stream;
        m_registered = true;
    }
    ~PendingRequestRegistration()
    {
        // Waits for a cancel in progress, so the stream isn't destroyed while it is being
        // cancelled. A refused registration leaves the pointer alone.
        std::lock_guard<std::mutex> lock(pendingRequestMutex());
        if (m_registered)
            pendingRequest() = nullptr;
    }
    PendingRequestRegistration(const PendingRequestRegistration&) = delete;
    PendingRequestRegistration& operator=(const PendingRequestRegistration&) = delete;

    bool isRegistered() const { return m_registered; }

private:
    bool m_registered = false;
};

// The reply body, at most maxReplyBytes of it; empty when no request could be made.
juce::String readReply(const juce::URL& url)
{
    // Passing true puts the URL's parameters in the request body instead of the address.
    juce::WebInputStream stream(url, true);
    stream.withConnectionTimeout(VxUpdateHandler::timeOutMs).withNumRedirectsToFollow(maxRedirects);
    // Declared after the stream, hence destroyed before it: the shared pointer is cleared while
    // the stream still exists.
    const PendingRequestRegistration registration(stream);
    if (!registration.isRegistered() || !stream.connect(nullptr) || stream.isError())
        return {};
    juce::MemoryBlock body;
    char buffer[256];
    while (body.getSize() < static_cast<std::size_t>(VxUpdateHandler::maxReplyBytes))
    {
        // Caps the last read at the room left: after 868 bytes, 156 are requested instead of 256,
        // so the body ends at exactly 1024.
        const auto wanted = std::min<std::size_t>(sizeof(buffer), VxUpdateHandler::maxReplyBytes - body.getSize());
        const int count = stream.read(buffer, static_cast<int>(wanted));
        if (count <= 0)
            break;
        body.append(buffer, static_cast<std::size_t>(count));
    }
    return body.toString();
}
} // namespace

juce::String VxUpdateHandler::getRequestAddress()
{
    const char* configured = std::getenv("QUORVIN_UPDATE_URL");
    // A variable that is set but empty still replaces the built-in host; only an unset one falls
    // back to it.
    const juce::String host = configured != nullptr ? juce::String::fromUTF8(configured) : juce::String(builtInUpdateHost);
    if (!Util::VxWebAddress::isUsable(host))
        return {};
    // The path brings its own leading slash, so a host ending in one or more slashes still gives a
    // single one.
    return host.trim().trimCharactersAtEnd("/") + updateRequestPath;
}

juce::StringPairArray VxUpdateHandler::getRequestFields()
{
    juce::StringPairArray fields;
    fields.set("os_id", juce::SystemStats::getOperatingSystemName());
    // The machine's identifiers stay private.
    fields.set("device_id", notAvailable);
    // Despite the field names, these two carry the device description and the processor model as
    // text.
    fields.set("machine_id", orNotAvailable(juce::SystemStats::getDeviceDescription()));
    fields.set("cpu_id", orNotAvailable(juce::SystemStats::getCpuModel()));
    fields.set("version", ownVersion);
    return fields;
}

bool VxUpdateHandler::checkForUpdate()
{
    const auto address = getRequestAddress();
    if (address.isEmpty())
    {
        logUpdateLine(LogLevelInfo, OSTREL_FUNCTION_NAME, "Update check switched off: no update address.");
        return false;
    }
    juce::URL url(address);
    const auto fields = getRequestFields();
    for (int index = 0; index < fields.size(); ++index)
        url = url.withParameter(fields.getAllKeys()[index], fields.getAllValues()[index]);

    const auto reply = readReply(url);
    StringConcatCustom replyLine;
    replyLine.appendCString("Current version reported from homepage: ");
    replyLine.append(reply.toStdString());
    logMessage(LogLevelDebug, VxLogCategory::General, replyLine);

    // A refused, failed or cancelled connection and a reply without content all arrive here as
    // empty text.
    if (reply.isEmpty())
    {
        logUpdateLine(LogLevelWarning, OSTREL_FUNCTION_NAME, "Update check failed.");
        return false;
    }
    const int reported = Util::VxStringConverter::versionStringToNumber(reply);
    // Zero is taken as unreadable, so a reply that converts to 0 never counts as a version.
    if (reported == 0)
    {
        logUpdateLine(LogLevelWarning, OSTREL_FUNCTION_NAME, "Quorvin version parsing failed.");
        return false;
    }
    // Strictly less: a reply of 2.1.0 equals ownVersion and offers nothing, as does an older one.
    if (Util::VxStringConverter::versionStringToNumber(ownVersion) < reported)
    {
        logUpdateLine(LogLevelInfo, OSTREL_FUNCTION_NAME, "Quorvin update available.");
        return true;
    }
    logUpdateLine(LogLevelInfo, OSTREL_FUNCTION_NAME, "Quorvin version is latest.");
    return false;
}

void VxUpdateHandler::cancelPendingRequest()
{
    // Held during the cancel, which keeps the registered stream alive until the call returns.
    std::lock_guard<std::mutex> lock(pendingRequestMutex());
    if (auto* stream = pendingRequest())
        stream->cancel();
}

void VxUpdateHandler::offerUpdatePage()
{
    // Without a callback the box runs modally and returns the user's choice directly.
    const bool open = juce::AlertWindow::showOkCancelBox(
        juce::MessageBoxIconType::InfoIcon, Resources::translateText(Resources::TextIdDialogUpdateTitle),
        Resources::translateText(Resources::TextIdDialogUpdateMessage),
        Resources::translateText(Resources::TextIdDialogButtonsOpen),
        Resources::translateText(Resources::TextIdDialogButtonsIgnore), nullptr, nullptr);
    if (!open)
        return;
    if (const auto* page = Config::getConfigItem<Config::VxConfigItemId::UpdatePageUrl>())
        juce::URL(page->get()).launchInDefaultBrowser();
}
} // namespace VX::Web
