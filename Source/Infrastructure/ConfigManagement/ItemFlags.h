#pragma once

#include "Typewrapper/Flags.h"

#include <cstdint>

namespace VX::Config
{
// Flags of a configuration item; every built-in item has none.
enum class ItemFlags : std::uint32_t
{
    None = 0
};

// The part every configuration item shares whatever its value type: the registry and the change
// notification pass items by it.
using VxConfigItemHandle = Ostrel::Typewrapper::Flags<ItemFlags>;
} // namespace VX::Config
