#pragma once

#include <boost/container_hash/hash.hpp>

#include <cstddef>
#include <type_traits>
#include <utility>

namespace VX::Data
{
class VxAnalysisSettings;
class VxGrooveSettings;
class VxLayoutSettings;
class VxPitchControlSettings;
class VxProjectSettings;
class VxRecordSettings;
} // namespace VX::Data

// The hashes of the settings groups: every value is folded into a seed that starts at 0 with Boost's
// hash_combine. Booleans, integers and enumerations hash to themselves, doubles to their bit pattern with
// both zeros hashing to 0; unit values hash like the double they hold.
namespace VX::Data::SettingsHash
{
static_assert(sizeof(std::size_t) == 8, "the settings hashes are 64-bit");

namespace detail
{
template <typename T, typename = void>
struct IsUnitValue : std::false_type
{
};

template <typename T>
struct IsUnitValue<T, std::void_t<decltype(std::declval<const T&>().value())>> : std::true_type
{
};
} // namespace detail

template <typename T>
void foldValue(std::size_t& seed, const T& value)
{
    if constexpr (detail::IsUnitValue<T>::value)
        boost::hash_combine(seed, static_cast<double>(value.value()));
    else
        boost::hash_combine(seed, value);
}

// Folds the current value of a settings item.
template <typename Item>
void foldItem(std::size_t& seed, const Item& item)
{
    foldValue(seed, item.get());
}

template <typename... Items>
std::size_t hashOfItems(const Items&... items)
{
    std::size_t seed = 0;
    (foldItem(seed, items), ...);
    return seed;
}

template <typename... Values>
std::size_t hashOfValues(const Values&... values)
{
    std::size_t seed = 0;
    (foldValue(seed, values), ...);
    return seed;
}

// The hashes across display units: the values that a switch of the display units moves count as the metric
// system holds them (an imperial default as the metric default, a standard record's imperial diameters as its
// metric ones), so that a tree and the same tree after a switch hash alike. Same folding order as getHash; each
// is defined beside its group, which knows the unit tables.
std::size_t hashAcrossDisplayUnits(const VxProjectSettings& settings);
std::size_t hashAcrossDisplayUnits(const VxLayoutSettings& settings);
std::size_t hashAcrossDisplayUnits(const VxPitchControlSettings& settings);
std::size_t hashAcrossDisplayUnits(const VxRecordSettings& settings);
std::size_t hashAcrossDisplayUnits(const VxGrooveSettings& settings);
std::size_t hashAcrossDisplayUnits(const VxAnalysisSettings& settings);
} // namespace VX::Data::SettingsHash
