#pragma once

#include <string>
#include <vector>

namespace Quorvin::Test
{
// The keys the X server counts as held down, by their key symbol names; none without a display. A key typed
// through the server stays held when its release took another way (sent straight to a window): every later
// key then arrives with it, and a held Alt turns F1 into Alt+F1.
std::vector<std::string> heldKeys();

// Releases the held keys through the server, as letting go of them on a keyboard would.
void releaseHeldKeys();
} // namespace Quorvin::Test
