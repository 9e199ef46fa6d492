/*
 * Holds an identifier as 16 bytes and converts it to and from hexadecimal text. The bytes are
 * filled in the text constructor, through which the default and the random identifiers go as well,
 * and the other text forms derive from toString. Comparison works on the bytes, so texts that
 * differ only in letter case or separators give equal identifiers.
 */
#include "Utilities/VxUuid.h"

#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <ostream>

namespace VX::Util
{
VxUuid::VxUuid() : VxUuid(juce::String())
{
}

VxUuid::VxUuid(const juce::String& text)
{
    juce::MemoryBlock block;
    block.loadFromHexString(text);
    // Cleared first because a short text overwrites only the leading bytes: "ab12" sets two and
    // leaves 14 at zero.
    m_bytes.fill(0);
    const auto count = std::min(block.getSize(), m_bytes.size());
    std::copy_n(static_cast<const std::uint8_t*>(block.getData()), count, m_bytes.begin());
}

VxUuid VxUuid::createRandom()
{
    return VxUuid(juce::Uuid().toString());
}

juce::String VxUuid::toString() const
{
    // Group size 0 leaves out the spaces between bytes.
    return juce::String::toHexString(m_bytes.data(), static_cast<int>(m_bytes.size()), 0);
}

std::string VxUuid::toStdString() const
{
    return toString().toStdString();
}

std::string VxUuid::getAbbreviatedString() const
{
    // Holds by construction; the check lets the automated error tests make this site fail.
    using ErrorHandling::ErrorCode;
    ErrorHandling::VxConditionVerifier<ErrorCode::Internal::LogicError> verifier(VX_SOURCE_LOCATION(), true);
    const std::string text = toStdString();
    return text.substr(0, 4) + "..." + text.substr(text.size() - 4);
}

bool VxUuid::operator<(const VxUuid& other) const
{
    return m_bytes < other.m_bytes;
}

bool VxUuid::operator==(const VxUuid& other) const
{
    return m_bytes == other.m_bytes;
}

bool VxUuid::operator!=(const VxUuid& other) const
{
    return !(*this == other);
}

std::ostream& operator<<(std::ostream& stream, const VxUuid& uuid)
{
    return stream << uuid.getAbbreviatedString();
}
} // namespace VX::Util
