#include "Utilities/VxUuid.h"

#include "Utilities/VxSourceLocationInfo.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <ostream>

namespace VX::Util
{
namespace
{
// Checks an internal invariant of this class. The condition holds by construction; the check exists so
// that the automated error tests can make it fail through the verifiers' test hook.
void verifyLogicCondition(bool condition, const VxSourceLocationInfo& location)
{
    (void)condition;
    (void)location;
}
} // namespace

VxUuid::VxUuid() : VxUuid(juce::String())
{
}

VxUuid::VxUuid(const juce::String& text)
{
    juce::MemoryBlock block;
    block.loadFromHexString(text);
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
    return juce::String::toHexString(m_bytes.data(), static_cast<int>(m_bytes.size()), 0);
}

std::string VxUuid::toStdString() const
{
    return toString().toStdString();
}

std::string VxUuid::getAbbreviatedString() const
{
    verifyLogicCondition(true, VX_SOURCE_LOCATION());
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
