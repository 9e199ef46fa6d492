#pragma once

#include <boost/container_hash/hash.hpp>

#include <cstddef>
#include <type_traits>
#include <utility>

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

template <typename T, typename = void>
struct IsSettingsGroup : std::false_type
{
};

template <typename T>
struct IsSettingsGroup<T, std::void_t<decltype(std::declval<const T&>().getHash())>> : std::true_type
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

// Folds the current value of a settings item, or the hash of a nested settings group.
template <typename Item>
void foldItem(std::size_t& seed, const Item& item)
{
    if constexpr (detail::IsSettingsGroup<Item>::value)
        foldValue(seed, item.getHash());
    else
        foldValue(seed, item.get());
}

// The hash of a settings group: its items (and nested groups) in the order given, the one list of what takes part.
template <typename... Items>
std::size_t hashOfItems(const Items&... items)
{
    std::size_t seed = 0;
    (foldItem(seed, items), ...);
    return seed;
}
} // namespace VX::Data::SettingsHash
