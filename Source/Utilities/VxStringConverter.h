#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace VX::Util
{
// Typographic characters by number.
enum class VxUTF8Character : int
{
    EnDash = 1,
    EmDash = 2,
    MiddleDot = 3,
    Micrometre = 4,
    CircledC = 5,
    NarrowNoBreakSpace = 6,
    Ellipsis = 7
};

// The text conversions the user interface, the reports and the logs share. No state; callable from any
// thread. The time conversions use the project sample rate (-1 while none is set).
class VxStringConverter
{
public:
    VxStringConverter() = delete;

    // "Zero" below 1 kB; otherwise the size in kB, MB, GB or TB ("1.5 kB", "11 kB").
    static juce::String bytesToString(std::uint64_t byteCount);
    // The display symbol of a unit key of a data item; an unknown key is its own symbol.
    static juce::String getUnitSymbol(const juce::String& unitKey);
    // "m:s.f", "m:s", "s.f" or "s" to a sample position; unreadable parts count as 0.
    static int timeStringToSamples(const juce::String& timeText);
    // "MM:SS.mmm", or "MM:SS" in the short form; negative positions count as 0.
    static juce::String samplesToTimeString(int samples, bool shortForm);
    // "a.b.c" to a × 100 + b × 10 + c; fewer than three parts log a warning and give 0.
    static int versionStringToNumber(const juce::String& versionText);
    static juce::String getUTF8Character(VxUTF8Character character);
};
} // namespace VX::Util
