#pragma once

#include <cstddef>

namespace VX::UI::Style
{
// The bytes of an embedded style resource (font, icon or picture), found by its file name.
struct VxStyleResourceData
{
    const void* data = nullptr;
    std::size_t size = 0;
};

// Empty when no resource has that name.
VxStyleResourceData styleResourceData(const char* fileName);
} // namespace VX::UI::Style
