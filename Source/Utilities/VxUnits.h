#pragma once

#include <units.h>

#include <ratio>

namespace VX::Util::Units
{
// Decibels as a dimensionless unit of the program's own: factor 1, told apart from other dimensionless
// values by its tag ratio 3/3.
using decibel = units::unit<std::ratio<3, 3>, units::category::scalar_unit>;
using decibel_t = units::unit_t<decibel>;
} // namespace VX::Util::Units
