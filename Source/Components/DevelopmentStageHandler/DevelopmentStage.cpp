/*
 * Gives development stages their display names through a table indexed by the enum value.
 */
#include "Components/DevelopmentStageHandler/DevelopmentStage.h"

#include <array>

namespace VX::Util
{
namespace
{
// The order must follow the enum's numbers: Beta is 3 and so the fourth name.
constexpr std::array<const char*, 9> stageNames{"Unknown", "PreAlpha", "Alpha", "Beta", "RC1",
                                                "RC2",     "RC3",      "RC4",   "Release"};
} // namespace

std::string getStageName(DevelopmentStage stage)
{
    // A negative value turns into a huge index and gets the empty text as well.
    const auto index = static_cast<std::size_t>(stage);
    return index < stageNames.size() ? stageNames[index] : std::string();
}
} // namespace VX::Util
