#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quorvin::Test
{
// The colour (opaque ARGB) the X server shows at a point of the screen, with every window's content, also
// that of other processes' windows embedded into ours; none without a display.
std::optional<std::uint32_t> screenPixel(int x, int y);

// The names of the states a window asks the window manager for (_NET_WM_STATE: "_NET_WM_STATE_ABOVE", ...);
// none without a display.
std::vector<std::string> windowManagerStates(unsigned long window);
} // namespace Quorvin::Test
