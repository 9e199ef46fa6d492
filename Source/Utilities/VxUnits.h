#pragma once

#include <units.h>

#include <ratio>

namespace VX::Util::Units
{
// The value types of the program's unit values. The three dimensionless units of the program's own have
// factor 1 and differ only in their tag ratio, so that values of different meaning cannot be mixed up.

using scalar_t = units::dimensionless::scalar_t;

// Decibels: tag ratio 3/3.
using decibel = units::unit<std::ratio<3, 3>, units::category::scalar_unit>;
using decibel_t = units::unit_t<decibel>;

// The dimensionless pitch of the layout dialog: tag ratio 2/2.
using layout_pitch = units::unit<std::ratio<2, 2>, units::category::scalar_unit>;
using layout_pitch_t = units::unit_t<layout_pitch>;

// Revolutions: tag ratio 4/4.
using revolution = units::unit<std::ratio<4, 4>, units::category::scalar_unit>;
using revolution_t = units::unit_t<revolution>;

using hertz_t = units::frequency::hertz_t;
using second_t = units::time::second_t;
using millisecond_t = units::time::millisecond_t;
using millimeter_t = units::length::millimeter_t;
using degree_t = units::angle::degree_t;

// Centimetres per second: one hundredth of metres per second.
using centimeters_per_second = units::unit<std::ratio<1, 100>, units::velocity::meters_per_second>;
using centimeters_per_second_t = units::unit_t<centimeters_per_second>;

// Thousandths of an inch, the imperial unit of groove widths. (The units library's own "mil" is a
// thousand inches.)
using thou = units::unit<std::ratio<1, 1000>, units::length::inches>;
using thou_t = units::unit_t<thou>;
} // namespace VX::Util::Units
