#pragma once

#include <string>

namespace VX::Util
{
enum class DevelopmentStage : int
{
    Unknown = 0,
    PreAlpha = 1,
    Alpha = 2,
    Beta = 3,
    RC1 = 4,
    RC2 = 5,
    RC3 = 6,
    RC4 = 7,
    Release = 8
};

// The name of a stage ("Beta", "RC1"); the empty text for a value without a name.
std::string getStageName(DevelopmentStage stage);
} // namespace VX::Util
