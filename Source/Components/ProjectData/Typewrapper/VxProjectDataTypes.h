/*
 * Gives names to the item types that data classes declare, each a VxProjectDataType with a value
 * type and the mixins that decide which values it takes. Plain items have no mixin, ranged items
 * carry bounds, pool items a set of values, and the unit aliases add the Unit mixin in front. The
 * DefaultValue specialisation has to stand before the aliases, because C++ requires it to be
 * declared before anything instantiates the general template for VxUuid.
 */
#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataType.h"
#include "Typewrapper/Unit.h"
#include "Typewrapper/ValuePool.h"
#include "Typewrapper/ValueRange.h"
#include "Utilities/VxUnits.h"
#include "Utilities/VxUuid.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

// Uninitialised identifier items start with freshly generated identifiers, not the all-zero one.
template <>
struct Ostrel::Typewrapper::DefaultValue<VX::Util::VxUuid>
{
    // Returns a new value on each call, so items that call it separately do not share an
    // identifier.
    static VX::Util::VxUuid make() { return VX::Util::VxUuid::createRandom(); }
};

namespace VX::Data
{
// The item types of the data classes.
using VxProjectDataBool = VxProjectDataType<bool>;
using VxProjectDataInt = VxProjectDataType<int>;
using VxProjectDataIntRange = VxProjectDataType<int, Ostrel::Typewrapper::ValueRange>;
using VxProjectDataIntPool = VxProjectDataType<int, Ostrel::Typewrapper::ValuePool>;
using VxProjectDataDouble = VxProjectDataType<double>;
using VxProjectDataString = VxProjectDataType<std::string>;
using VxProjectDataFile = VxProjectDataType<juce::File>;
using VxProjectDataUuid = VxProjectDataType<Util::VxUuid>;

// An enumeration chosen from a pool of its values.
template <typename Enum>
using VxProjectDataEnum = VxProjectDataType<Enum, Ostrel::Typewrapper::ValuePool>;

// With a ValueRange, nearestReadableValue clamps to the item's bounds unless its id has a readable
// range.
template <typename UnitValue>
using VxProjectDataUnitRange = VxProjectDataType<UnitValue, Ostrel::Typewrapper::Unit, Ostrel::Typewrapper::ValueRange>;
// With a ValuePool, nearestReadableValue gives none, as it does not clamp into a set of values.
template <typename UnitValue>
using VxProjectDataUnitPool = VxProjectDataType<UnitValue, Ostrel::Typewrapper::Unit, Ostrel::Typewrapper::ValuePool>;

using VxProjectDataScalarRange = VxProjectDataUnitRange<Util::Units::scalar_t>;
using VxProjectDataDecibelRange = VxProjectDataUnitRange<Util::Units::decibel_t>;
using VxProjectDataDecibelPool = VxProjectDataUnitPool<Util::Units::decibel_t>;
using VxProjectDataLayoutPitchRange = VxProjectDataUnitRange<Util::Units::layout_pitch_t>;
using VxProjectDataRevolutionRange = VxProjectDataUnitRange<Util::Units::revolution_t>;
using VxProjectDataHertzRange = VxProjectDataUnitRange<Util::Units::hertz_t>;
using VxProjectDataHertzPool = VxProjectDataUnitPool<Util::Units::hertz_t>;
using VxProjectDataSecondPool = VxProjectDataUnitPool<Util::Units::second_t>;
using VxProjectDataMillimeterRange = VxProjectDataUnitRange<Util::Units::millimeter_t>;
using VxProjectDataMillimeterPool = VxProjectDataUnitPool<Util::Units::millimeter_t>;
using VxProjectDataVelocityRange = VxProjectDataUnitRange<Util::Units::centimeters_per_second_t>;
using VxProjectDataDegreeRange = VxProjectDataUnitRange<Util::Units::degree_t>;
} // namespace VX::Data
