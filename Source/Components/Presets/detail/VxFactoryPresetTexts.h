#pragma once

#include <vector>

namespace VX::Preset
{
// The preset documents of the factory presets compiled into the executable, each ending with a zero byte.
class VxFactoryPresetTexts
{
public:
    VxFactoryPresetTexts() = delete;

    // The eight texts in the order they are loaded: the DIN presets (default LP, long cut, fixed pitch, single),
    // then the same for NAB.
    static const std::vector<const char*>& getTexts();
};
} // namespace VX::Preset
