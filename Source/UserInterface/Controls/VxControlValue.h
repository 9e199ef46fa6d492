#pragma once

#include "Utilities/VxUnits.h"

#include <juce_core/juce_core.h>

#include <type_traits>

namespace VX::UI
{
// How a control shows a value type: as a double, and with which unit key. Plain numbers have no unit; unit
// values show their number in their own unit.
template <typename U, typename = void>
struct VxControlValue
{
    static double toDouble(const U& value) { return static_cast<double>(value); }
    static U fromDouble(double value)
    {
        if constexpr (std::is_integral_v<U>)
            return static_cast<U>(juce::roundToInt(value));
        else
            return static_cast<U>(value);
    }
    static juce::String unitKey() { return {}; }
};

namespace detail
{
template <typename U>
juce::String unitKeyOf()
{
    if constexpr (std::is_same_v<U, VX::Util::Units::decibel_t>)
        return "pdB";
    else if constexpr (std::is_same_v<U, VX::Util::Units::hertz_t>)
        return "Hz";
    else if constexpr (std::is_same_v<U, VX::Util::Units::millimeter_t>)
        return "mm";
    else if constexpr (std::is_same_v<U, units::length::micrometer_t>)
        return "um";
    else if constexpr (std::is_same_v<U, units::length::inch_t>)
        return "in";
    else if constexpr (std::is_same_v<U, VX::Util::Units::thou_t>)
        return "mil";
    else if constexpr (std::is_same_v<U, VX::Util::Units::second_t>)
        return "s";
    else if constexpr (std::is_same_v<U, VX::Util::Units::centimeters_per_second_t>)
        return "cmps";
    else if constexpr (std::is_same_v<U, VX::Util::Units::revolution_t>)
        return "revs";
    else if constexpr (std::is_same_v<U, VX::Util::Units::layout_pitch_t>)
        return "lpi";
    else
        return {};
}
} // namespace detail

// Unit values of the units library.
template <typename U>
struct VxControlValue<U, std::enable_if_t<units::traits::is_unit_t<U>::value>>
{
    static double toDouble(const U& value) { return static_cast<double>(value.value()); }
    static U fromDouble(double value) { return U(value); }
    static juce::String unitKey() { return detail::unitKeyOf<U>(); }
};
} // namespace VX::UI
