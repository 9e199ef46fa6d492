/*
 * Cuts the host out of a web address by plain text search and judges by it whether the address is
 * usable, without any network access.
 */
#include "Utilities/VxWebAddress.h"

namespace VX::Util
{
juce::String VxWebAddress::hostOf(const juce::String& address)
{
    const auto authority = address.fromFirstOccurrenceOf("://", false, false).upToFirstOccurrenceOf("/", false, false);
    // Without an "@" the whole authority is kept, as JUCE returns the full string when
    // fromLastOccurrenceOf finds nothing.
    const auto withoutUser = authority.fromLastOccurrenceOf("@", false, false);
    if (withoutUser.startsWith("["))
        return withoutUser.upToFirstOccurrenceOf("]", true, false);
    return withoutUser.upToFirstOccurrenceOf(":", false, false).toLowerCase();
}

bool VxWebAddress::isUsable(const juce::String& address)
{
    const auto trimmed = address.trim();
    if (!trimmed.contains("://") || trimmed.upToFirstOccurrenceOf("://", false, false).isEmpty())
        return false;
    // Dropping the trailing dot lets "invalid." be recognised like "invalid".
    const auto host = hostOf(trimmed).trimCharactersAtEnd(".");
    return host.isNotEmpty() && host != "invalid" && !host.endsWith(".invalid");
}
} // namespace VX::Util
