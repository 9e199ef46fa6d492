#pragma once

#include <cstdint>

namespace VX::Preset
{
// The outcome of reading or writing preset files.
enum class FileStatus : std::uint8_t
{
    Success = 0,
    // Some of several files failed; only a bulk load gives it.
    PartiallyFailed = 1,
    Failed = 2
};
} // namespace VX::Preset
