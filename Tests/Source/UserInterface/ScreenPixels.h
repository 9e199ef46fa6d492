#pragma once

#include <cstdint>
#include <optional>

namespace Quorvin::Test
{
// The colour (opaque ARGB) the X server shows at a point of the screen, with every window's content, also
// that of other processes' windows embedded into ours; none without a display.
std::optional<std::uint32_t> screenPixel(int x, int y);
} // namespace Quorvin::Test
