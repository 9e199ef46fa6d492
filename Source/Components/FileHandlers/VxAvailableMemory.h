#pragma once

#include "Utilities/VxSourceLocationInfo.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace VX::FileHandling
{
// How much more the process can hold in memory, so that audio too large for it is refused before it is unpacked
// or read, naming what needs it, rather than failing in the allocator half-way.
class VxAvailableMemory
{
public:
    // The least of what the machine has available (memory the kernel can hand out and free swap) and of what
    // the process's limits of address space and data leave it.
    static std::int64_t bytes();
    // What a track of that many samples holds: two channels of 32-bit samples.
    static std::int64_t bytesOfTrack(std::int64_t sampleCount);
    // Raises NotEnoughMemory naming what needs the bytes when they are more than the available ones.
    static void verifyHolds(const VxSourceLocationInfo& location, std::int64_t neededBytes, std::int64_t availableBytes,
                            const juce::String& name);
};
} // namespace VX::FileHandling
