#pragma once

#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "SignalProcessing/Layout/VxGrooveLayout.h"

#include <optional>

namespace VX::Data
{
class VxLatheSettings;
class VxProjectSettings;
class VxSide;
} // namespace VX::Data

namespace VX::SignalProcessing
{
// The layout made for a lathe and its pitch computer; none for a pair that no layout supports.
std::optional<VxGrooveLayoutModel> grooveLayoutModelFor(Data::VxLatheModel lathe, Data::VxPitchComputer computer);
std::optional<VxGrooveLayoutModel> grooveLayoutModelFor(const Data::VxLatheSettings& lathe);
bool isSupportedByGrooveLayout(Data::VxLatheModel lathe, Data::VxPitchComputer computer);

// The layout's view of the project: the settings it reads and the side with its tracks and effect chains.
// The side's view refers to the tracks' audio, so it lives no longer than the side.
VxGrooveLayoutSettings makeGrooveLayoutSettings(const Data::VxProjectSettings& settings, double sampleRate);
VxGrooveLayoutSide makeGrooveLayoutSide(const Data::VxSide& side);
} // namespace VX::SignalProcessing
