#pragma once

#include "Utilities/VxSourceLocationInfo.h"

#include <juce_core/juce_core.h>

namespace VX::FileHandling
{
// Whether the process may read a file, asked as its opening asks: a file the user may not read is refused as
// that, and not blamed on its content by the reader that finds nothing in it.
class VxReadPermission
{
public:
    // Raises ReadPermissionDenied with the file's path when the system refuses it for want of permission, and
    // FileOpen with the system's reason as additional text when it cannot be opened otherwise.
    static void verify(const VxSourceLocationInfo& location, const juce::File& file);
};
} // namespace VX::FileHandling
