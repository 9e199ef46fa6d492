/*
 * Turns a groove sampled at equal times into positions at equal distances along its path. Path
 * lengths are summed from the radius, then inverted by linear interpolation into fractional sample
 * indices, which the constructor discards before it raises its error.
 */
#include "SignalProcessing/Common/VxEquidistantGrooveBuffer.h"

#include "Infrastructure/ErrorHandler/VxErrorDataTypes.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <cmath>
#include <cstddef>

namespace VX::Data
{
VxEquidistantGrooveBuffer::VxEquidistantGrooveBuffer(const VxGrooveBuffer& groove)
{
    const auto positions = computePointPositions(computePathLengths(groove));
    juce::ignoreUnused(positions);
    ErrorHandling::VxErrorHandler::setErrorAndThrow<ErrorHandling::VxErrorData_NotImplemented>(VX_SOURCE_LOCATION());
}

std::vector<double> VxEquidistantGrooveBuffer::computePathLengths(const VxGrooveBuffer& groove)
{
    const int samples = groove.getNumSamples();
    const int samplesPerRevolution = groove.getSamplesPerRevolution();
    if (samples <= 0 || samplesPerRevolution <= 0)
        return {};

    const double anglePerSample = 6.283185307179586 / samplesPerRevolution;
    // The radius is read into the lengths first and replaced there by the running sum.
    std::vector<double> lengths(static_cast<std::size_t>(samples), 0.0);
    groove.readRadius(0, samples, lengths.data());
    // The first sample is the origin of the path, so its radius must not enter the sum.
    lengths[0] = 0.0;
    for (std::size_t i = 1; i < lengths.size(); ++i)
        lengths[i] = lengths[i - 1] + anglePerSample * lengths[i];
    return lengths;
}

std::vector<float> VxEquidistantGrooveBuffer::computePointPositions(const std::vector<double>& pathLengths)
{
    if (pathLengths.empty())
        return {};
    const double total = pathLengths.back() / kPointDistance;
    // A one-sample path has length 0 and leaves here, so index 1 exists below.
    if (!std::isfinite(total) || total < 1.0)
        return {};

    const auto count = static_cast<std::size_t>(total);
    const std::size_t last = pathLengths.size() - 1;
    std::vector<float> positions(count);
    std::size_t i = 1;
    for (std::size_t j = 0; j < count; ++j)
    {
        const double target = static_cast<float>(static_cast<double>(j) * kPointDistance);
        // Targets only grow, so i goes on from the previous point. For lengths 0, 0.004 and 0.010
        // the targets 0, 0.003 and 0.006 give positions 0, 0.75 and 1.33.
        while (i < last && pathLengths[i] < target)
            ++i;
        const double step = pathLengths[i] - pathLengths[i - 1];
        // Equal neighbouring lengths, as a zero radius gives, would divide by zero.
        const double fraction = step > 0.0 ? (target - pathLengths[i - 1]) / step : 0.0;
        positions[j] = static_cast<float>(static_cast<double>(i - 1) + fraction);
    }
    return positions;
}
} // namespace VX::Data
