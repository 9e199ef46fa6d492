/*
 * Exercises the way from a groove to points spaced 3 micrometres apart along its path.
 * computePathLengths turns the radius at each sample into a running path length, and
 * computePointPositions turns those lengths into fractional sample positions, so the second takes
 * the result of the first. Both are static and are tested without a buffer object. Construction is
 * tested for its outcome: with the error handler component that the fixture creates it ends in an
 * error, without one it yields an empty buffer.
 */
#include "SignalProcessing/Common/VxEquidistantGrooveBuffer.h"

#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Support/LogCapture.h"

#include "../Infrastructure/ErrorHandler/FakeTranslation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

using VX::Data::VxEquidistantGrooveBuffer;
using VX::Data::VxGrooveBuffer;

namespace
{
// n samples at s samples per revolution, laid out from 146 mm with a constant pitch.
VxGrooveBuffer equidistantSpiral(int n, int s, float pitch)
{
    VxGrooveBuffer groove(n);
    groove.setStartRadius(146.0f);
    groove.setSampleRate(48000.0);
    groove.setSamplesPerRevolution(s);
    float* channel = groove.getWritePointer(VxGrooveBuffer::Pitch);
    for (int i = 0; i < n; ++i)
        channel[i] = pitch;
    // Has to come last, since the radius is computed from the start radius, the samples per
    // revolution and the pitch set above.
    groove.processRadius(0, n);
    return groove;
}

class EquidistantGrooveErrorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The translation is registered before the components are created, and TearDown undoes the
        // steps in reverse order.
        InterfaceManager::setInterface<VX::Resources::VxITextTranslationHandler>(&m_translation);
        m_message_handler.create();
        m_error_handler.create();
    }
    void TearDown() override
    {
        m_error_handler.destroy();
        m_message_handler.destroy();
        InterfaceManager::removeInterface<VX::Resources::VxITextTranslationHandler>();
    }

    // The code of the error that constructing from the groove raises; 0 for none.
    static int constructionError(const VxGrooveBuffer& groove)
    {
        try
        {
            // A throw leaves the constructor, so the object exists only when 0 is returned.
            // Exceptions of other types pass on to the test.
            const VxEquidistantGrooveBuffer equidistant(groove);
        }
        catch (const VX::ErrorHandling::VxError& error)
        {
            return static_cast<int>(error.getErrorCode());
        }
        return 0;
    }

private:
    Quorvin::Test::LogCapture m_log;
    FakeTranslation m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
};
} // namespace

TEST(VxEquidistantGrooveBuffer, ThePathGrowsByTheArcOfEachSampleAtItsRadius)
{
    const auto groove = equidistantSpiral(50, 10, 0.2f);
    const auto lengths = VxEquidistantGrooveBuffer::computePathLengths(groove);
    ASSERT_EQ(lengths.size(), 50u);
    EXPECT_EQ(lengths[0], 0.0);
    double expected = 0.0;
    for (std::size_t i = 1; i < lengths.size(); ++i)
    {
        // The arc that ends at sample i uses the radius at i, not at i - 1. The first one is 2 pi
        // / 10 * 145.98, about 91.7 mm.
        expected += 2.0 * M_PI / 10.0 * groove.getRadiusData()[i];
        EXPECT_NEAR(lengths[i], expected, 1e-9) << i;
    }
    // One revolution at about 146 mm covers about the circumference.
    EXPECT_NEAR(lengths[10], 2.0 * M_PI * 146.0, 2.0 * M_PI * 0.2);
}

TEST(VxEquidistantGrooveBuffer, PointsLie3MicrometresApartAlongThePath)
{
    // Constant radius 10 mm, 100 samples per revolution: every sample advances 0.2 pi mm.
    VxGrooveBuffer circle(4);
    circle.setStartRadius(10.0f);
    circle.setSamplesPerRevolution(100);
    circle.processRadius(0, 4);
    const auto lengths = VxEquidistantGrooveBuffer::computePathLengths(circle);
    const auto positions = VxEquidistantGrooveBuffer::computePointPositions(lengths);
    const double arc = 2.0 * M_PI * 10.0 / 100.0;
    // Three arcs of 0.6283 mm make 1.885 mm, which is 628.3 steps of 0.003 mm. The cast drops the
    // incomplete step and leaves 628 points, the first at distance 0.
    ASSERT_EQ(positions.size(), static_cast<std::size_t>(3.0 * arc / 0.003));
    for (std::size_t j = 0; j < positions.size(); ++j)
        EXPECT_NEAR(positions[j], static_cast<float>(j) * 0.003f / arc, 1e-5) << j;

    // On a spiral every point lies between the two samples whose path lengths bracket its distance.
    const auto spiral = equidistantSpiral(300, 60, 0.5f);
    const auto spiralLengths = VxEquidistantGrooveBuffer::computePathLengths(spiral);
    const auto spiralPositions = VxEquidistantGrooveBuffer::computePointPositions(spiralLengths);
    ASSERT_EQ(spiralPositions.size(), static_cast<std::size_t>(spiralLengths.back() / 0.003));
    // The path is about 4.5 m long and has some 1.5 million points, so a stride of 97 keeps the
    // number of checks small.
    for (std::size_t j = 0; j < spiralPositions.size(); j += 97)
    {
        const auto before = static_cast<std::size_t>(spiralPositions[j]);
        // Near 4500 mm neighbouring floats are about 0.0005 mm apart, far more than the tolerance
        // of 1e-6, so the target is rounded to float before it is compared.
        const double target = static_cast<float>(static_cast<double>(j) * 0.003);
        ASSERT_LT(before + 1, spiralLengths.size());
        EXPECT_LE(spiralLengths[before], target + 1e-6) << j;
        EXPECT_GE(spiralLengths[before + 1], target - 1e-6) << j;
    }
}

TEST(VxEquidistantGrooveBuffer, GroovesWithoutAPathHaveNoPoints)
{
    const auto oneSample = equidistantSpiral(1, 10, 0.2f);
    EXPECT_EQ(VxEquidistantGrooveBuffer::computePathLengths(oneSample), std::vector<double>{0.0});
    EXPECT_TRUE(VxEquidistantGrooveBuffer::computePointPositions({0.0}).empty());
    EXPECT_TRUE(VxEquidistantGrooveBuffer::computePathLengths(VxGrooveBuffer(0)).empty());
    // No revolution length laid out yet: no arc per sample, instead of a division by zero.
    EXPECT_TRUE(VxEquidistantGrooveBuffer::computePathLengths(VxGrooveBuffer(5)).empty());
    EXPECT_TRUE(VxEquidistantGrooveBuffer::computePointPositions({}).empty());
}

TEST_F(EquidistantGrooveErrorTest, ConstructionEndsWithTheNotImplementedError)
{
    for (const int samples : {0, 1, 300})
    {
        SCOPED_TRACE(samples);
        EXPECT_EQ(constructionError(equidistantSpiral(samples, 60, 0.5f)),
                  VX::ErrorHandling::ErrorCode::Internal::NotImplemented);
    }
}

TEST(VxEquidistantGrooveBuffer, WithoutAnErrorHandlerConstructionReturnsAnEmptyThreeChannelBuffer)
{
    // A plain TEST does not run the fixture's SetUp, so no error handler component is created here
    // and the constructor returns normally.
    const VxEquidistantGrooveBuffer equidistant(equidistantSpiral(300, 60, 0.5f));
    EXPECT_EQ(equidistant.getNumSamples(), 0);
    EXPECT_EQ(equidistant.getPoints().getNumChannels(), 3);
}
