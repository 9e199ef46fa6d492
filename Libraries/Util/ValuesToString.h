/*
 * Turns a tuple of values, with optional names, into one line of text, picking the formatting of
 * each value at compile time by its type.
 */
#pragma once

#include "Util/StringConcatCustom.h"

#include <any>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace Ostrel::Lib::Util
{
namespace Detail
{
template <typename T>
void appendValue(StringConcatCustom& text, const T& value)
{
    // The order matters: strings are caught before the general case, so that only the remaining
    // types go through a stream and need an operator<<.
    if constexpr (std::is_same_v<T, std::any>)
        return; // a held object has no text
    else if constexpr (std::is_floating_point_v<T>)
        text.appendDouble(static_cast<double>(value));
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
        text.append(std::string_view(value));
    else
        text.appendStreamed(value);
}
} // namespace Detail

// "name:value; name:value; " (or "value; value; " without names): the values part of error texts.
template <typename... Values>
std::string valuesToString(std::vector<std::string> names, const std::tuple<Values...>& values)
{
    StringConcatCustom text;
    std::size_t index = 0;
    std::apply(
        [&](const auto&... value) {
            // The comma fold runs from left to right, so index matches each value to its name.
            // names must be empty or hold at least one entry per value.
            [[maybe_unused]] const auto appendOne = [&](const auto& one) {
                if (!names.empty())
                {
                    text.append(names[index]);
                    text.appendChar(':');
                }
                Detail::appendValue(text, one);
                text.appendCString("; ");
                ++index;
            };
            (appendOne(value), ...);
        },
        values);
    return text.toStdString();
}
} // namespace Ostrel::Lib::Util
