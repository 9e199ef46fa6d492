#pragma once

#include <string>

namespace Quorvin::Test::Run
{
// Whether the upper window lies above the lower one in the X server's stacking order: two top-level windows of the
// display as xdotool names them. False when either is not a window of the screen's root.
bool isStackedAbove(const std::string& upper, const std::string& lower);
} // namespace Quorvin::Test::Run
