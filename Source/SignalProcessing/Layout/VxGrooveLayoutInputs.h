#pragma once

#include "SignalProcessing/Layout/VxGrooveLayout.h"

namespace VX::Data
{
class VxProjectSettings;
class VxSide;
} // namespace VX::Data

namespace VX::SignalProcessing
{
// The layout's view of the project: the settings it reads and the side with its tracks and effect chains.
// The side's view refers to the tracks' audio, so it lives no longer than the side.
VxGrooveLayoutSettings makeGrooveLayoutSettings(const Data::VxProjectSettings& settings, double sampleRate);
VxGrooveLayoutSide makeGrooveLayoutSide(const Data::VxSide& side);
} // namespace VX::SignalProcessing
