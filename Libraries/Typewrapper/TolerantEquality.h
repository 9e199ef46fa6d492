#pragma once

#include <cfloat>
#include <cmath>
#include <type_traits>
#include <utility>

namespace Ostrel::Typewrapper
{
// Equality of two doubles that forgives rounding in the last bits.
inline bool tolerantlyEqual(double a, double b)
{
    const double difference = std::fabs(a - b);
    return difference < DBL_MIN || std::fabs(a + b) * DBL_EPSILON > difference;
}

namespace Detail
{
template <typename T, typename = void>
struct HasFloatingValue : std::false_type
{
};

// Unit values of the units library hold a double reachable through value().
template <typename T>
struct HasFloatingValue<T, std::void_t<decltype(std::declval<const T&>().value())>>
    : std::is_floating_point<decltype(std::declval<const T&>().value())>
{
};
} // namespace Detail

// Whether T is compared tolerantly: floating values and unit values that hold one.
template <typename T>
constexpr bool isFloatingValue = std::is_floating_point_v<T> || Detail::HasFloatingValue<T>::value;

// Tolerant equality for floating values (plain or unit), exact equality for everything else.
template <typename T>
bool valuesEqual(const T& a, const T& b)
{
    if constexpr (std::is_floating_point_v<T>)
        return tolerantlyEqual(a, b);
    else if constexpr (Detail::HasFloatingValue<T>::value)
        return tolerantlyEqual(static_cast<double>(a.value()), static_cast<double>(b.value()));
    else
        return a == b;
}
} // namespace Ostrel::Typewrapper
