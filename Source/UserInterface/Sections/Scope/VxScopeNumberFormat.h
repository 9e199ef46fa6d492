#pragma once

#include <juce_core/juce_core.h>

namespace VX::UI::ScopeFormat
{
// Fixed-point notation with the given digits after the point; infinity prints "inf".
juce::String fixed(double value, int digits);
// Rounded half away from zero and printed as an integer; a value without an integer prints as fixed().
juce::String rounded(double value);
// Cut toward zero and printed as an integer. Products such as 0.029 × 1000 land a hair below their
// integer in binary; they count as that integer.
juce::String truncated(double value);
// The default stream notation: up to six significant digits, no trailing zeros.
juce::String general(double value);
// The text of an infinite value.
juce::String infinite();
} // namespace VX::UI::ScopeFormat
