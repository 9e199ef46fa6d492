#pragma once

#include <string_view>

namespace VX::Waveform
{
// The four overviews of a side: the digital master and the analog preview, each coarse (one point per
// millisecond) and detailed (one point per sample).
enum class VxAudioThumbnailType : int
{
    Master = 0,
    DetailedMaster = 1,
    Preview = 2,
    DetailedPreview = 3
};

// The type's name; empty for a value outside the four.
inline std::string_view getEnumValueName(VxAudioThumbnailType type)
{
    constexpr std::string_view names[] = {"Master", "DetailedMaster", "Preview", "DetailedPreview"};
    const auto index = static_cast<int>(type);
    return index >= 0 && index < 4 ? names[index] : std::string_view();
}

// The detailed types (value with bit 1 cleared non-zero) keep one point per sample.
inline bool isDetailedThumbnailType(VxAudioThumbnailType type)
{
    return (static_cast<int>(type) & ~2) != 0;
}

inline bool isMasterThumbnailType(VxAudioThumbnailType type)
{
    return type == VxAudioThumbnailType::Master || type == VxAudioThumbnailType::DetailedMaster;
}
} // namespace VX::Waveform
