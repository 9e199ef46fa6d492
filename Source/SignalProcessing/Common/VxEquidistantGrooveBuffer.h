#pragma once

#include "SignalProcessing/Common/VxGrooveBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace VX::Data
{
// A side's groove re-expressed at points 0.003 mm apart along the groove path instead of at equal times:
// channel 0 the left-edge radius, channel 1 the right-edge radius (mm), channel 2 the angle of the point on the
// disc (radians). Only the path lengths and the points' positions on the time axis are computed; producing the
// values themselves is not implemented, so construction ends with the not-implemented error.
class VxEquidistantGrooveBuffer
{
public:
    static constexpr double kPointDistance = 0.003;
    static constexpr int kNumChannels = 3;

    // Raises the not-implemented error after the point positions are computed. Without a running error handler
    // it returns, and the buffer stays empty.
    explicit VxEquidistantGrooveBuffer(const VxGrooveBuffer& groove);

    int getNumSamples() const { return m_points.getNumSamples(); }
    const juce::AudioBuffer<double>& getPoints() const { return m_points; }

    // Groove path length from sample 0 to each sample: the arc of a sample at radius r is 2 pi r / samples per
    // revolution. Empty for an empty groove or one without a revolution length.
    static std::vector<double> computePathLengths(const VxGrooveBuffer& groove);
    // The fractional sample position of every point, the points kPointDistance apart along the path.
    static std::vector<float> computePointPositions(const std::vector<double>& pathLengths);

private:
    juce::AudioBuffer<double> m_points{kNumChannels, 0};
};
} // namespace VX::Data
