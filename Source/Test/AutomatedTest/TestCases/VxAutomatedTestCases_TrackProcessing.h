#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"
#include "Test/Utilities/VxTestingDataFiles.h"

#include <memory>

namespace VX::Data
{
class VxAudioEffectsContainer;
}

namespace VX::Test::AutomatedTest
{
// The group of the track-processing test cases: deletes tracks and sides through the tracks section's
// selection, adds and shuffles tracks, and sweeps the gain and the filters of every track through their
// ranges while the project data tells its listeners of each change.
class VxAutomatedTestCases_TrackProcessing : public VxAutomatedTestCasesBase
{
public:
    // The effect passes of testEffects step x by this from 0 up to, without, the end.
    static constexpr int effectSweepEnd = 20000;
    static constexpr int effectSweepStep = 100;

    VxAutomatedTestCases_TrackProcessing();
    ~VxAutomatedTestCases_TrackProcessing() override;

    // Runs every test case, in order, for each data set of the run.
    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;

    void testDeleteTracksBackward(Util::VxTestingDataFiles data);
    void testDeleteTracksForward(Util::VxTestingDataFiles data);
    void testAddAndDeleteSides(Util::VxTestingDataFiles data);
    void testShuffleTracks(Util::VxTestingDataFiles data);
    void testEffectGain(Util::VxTestingDataFiles data);
    void testEffects(Util::VxTestingDataFiles data);

    // What a range item of width maximum - minimum is offered in the pass x: the width's share x / 20000,
    // with no minimum added, so the item's own validation decides whether it takes it.
    static double effectSweepValue(double minimum, double maximum, int x);
    // One pass x over the filters of an effect chain: LowPass, HighPass, LowShelf, HighShelf and Elliptic
    // each switched on, their ranges offered effectSweepValue, their slopes moved on by one in their pools.
    // The caller holds the project-data write lock when the chain belongs to the project.
    static void applyEffectPass(Data::VxAudioEffectsContainer& effects, int x);
};
} // namespace VX::Test::AutomatedTest
