#pragma once

#include <cstdint>

namespace VX::UI
{
// The dialogs that a CloseDialog message can address.
enum class VxDialogId : std::int32_t
{
    SavePreset = 0,
    PresetManager = 1,
    AnalysisSettings = 2,
    ApplicationSettings = 3,
    ProjectInfo = 4,
    Export = 5,
    LayoutSettings = 6,
    WebPage = 7,
    DebugSettings = 8,
    About = 9
};
} // namespace VX::UI
