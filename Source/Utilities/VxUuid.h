#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace juce
{
class String;
}

namespace VX::Util
{
// The identifier of projects, presets, effects and thread-pool jobs: 16 bytes held by value. The long text
// form (32 lower-case hexadecimal digits) goes into files; the short form ("abcd...wxyz") into log lines.
class VxUuid
{
public:
    // The all-zero, empty identifier.
    VxUuid();
    // Reads pairs of hexadecimal digits (other characters are skipped); the first 16 bytes are kept and
    // missing bytes at the end are zero.
    explicit VxUuid(const juce::String& text);

    // A new random identifier of RFC 4122 version 4.
    static VxUuid createRandom();

    juce::String toString() const;
    std::string toStdString() const;
    // First four and last four digits of the long form around "...".
    std::string getAbbreviatedString() const;

    bool operator<(const VxUuid& other) const;
    bool operator==(const VxUuid& other) const;
    bool operator!=(const VxUuid& other) const;

private:
    std::array<std::uint8_t, 16> m_bytes;
};

// Writes the short form.
std::ostream& operator<<(std::ostream& stream, const VxUuid& uuid);
} // namespace VX::Util
