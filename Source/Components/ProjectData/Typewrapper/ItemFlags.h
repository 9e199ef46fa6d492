#pragma once

#include <cstdint>

namespace VX::Data
{
// Flags of a project-data item. Every item starts with none; copies and assignments carry the word over.
enum class ItemFlags : std::uint32_t
{
    None = 0
};
} // namespace VX::Data
