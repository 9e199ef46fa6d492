#pragma once

#include "SignalProcessing/Common/VxGrooveBuffer.h"

#include <cstdint>

namespace VX::SignalProcessing
{
// Weights of the right excursion and the depth of the turn half a revolution ahead in the predicted land.
// Unscaled, their difference is formed in float; scaled (the VMS80 pitch computer), both products in double.
struct VxLookAheadGains
{
    double lateral = 1.0;
    double vertical = 1.0;
    bool scaled = false;
};

// Depth and pitch control that look half a revolution ahead in a groove buffer whose excursions (and, for the
// pitch control, depth) are set. Both make one pass with constant work per sample and allocate nothing.
// Samples before the start of the buffer count as zero excursion, zero depth and zero pitch.
class VxLookAheadControl
{
public:
    // Adds depth, in half-revolution ramps, ahead of passages where depth less half of (left - right) would
    // fall below minDepth; adjusts samples 0 to count - h - 1, h being half a revolution.
    static void applyDepthControl(Data::VxGrooveBuffer& buffer, std::int32_t samplesPerRevolution, int count,
                                  double minDepth);

    // Writes the pitch over [start, start + count): raised at once ahead of too narrow land, held for half a
    // revolution, then lowered by the smallest surplus collected; the last half revolution keeps the final
    // pitch.
    static void applyPitchControl(Data::VxGrooveBuffer& buffer, std::int32_t samplesPerRevolution, int start,
                                  int count, double minLand, const VxLookAheadGains& gains = {});
};
} // namespace VX::SignalProcessing
