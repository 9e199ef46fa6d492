#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"
#include "Test/Utilities/VxTestingDataFiles.h"

class VxIAudioController;

namespace VX::Test::AutomatedTest
{
// The group of the playback test cases: for each data set the playhead is moved over every side of a
// two-sided project, and playback is toggled in changing situations with the audio output muted.
class VxAutomatedTestCases_Playback : public VxAutomatedTestCasesBase
{
public:
    // The positions set on each side: the side's sample count divided by 1 … this number.
    static constexpr int playheadDivisors = 99;

    VxAutomatedTestCases_Playback();
    ~VxAutomatedTestCases_Playback() override;

    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;

    void testPlayhead(Util::VxTestingDataFiles data);
    // Keeps the output muted from its first step to its last, also when it is left by an exception.
    void testPlayback(Util::VxTestingDataFiles data);

    // From the last of the sides down to the first: makes each the current side and moves the playhead to its
    // sample count divided by 1, 2 … 99, truncated. The project-data lock is held only while the side is
    // switched and its sample count read; the controller is called on the message thread.
    static void sweepPlayhead(VxIAudioController& controller, int sideCount, const VxSourceLocationInfo& location);
};
} // namespace VX::Test::AutomatedTest
