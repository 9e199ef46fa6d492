#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"
#include "Test/Utilities/VxTestingDataFiles.h"

#include <juce_core/juce_core.h>

namespace VX::Test::AutomatedTest
{
// The group of the functionality scenario: one long end-to-end run per data set over filling, shuffling,
// presets, adding and deleting tracks, four sides, saving, loading and groove generation.
class VxAutomatedTestCases_FunctionalityTest : public VxAutomatedTestCasesBase
{
public:
    VxAutomatedTestCases_FunctionalityTest();
    ~VxAutomatedTestCases_FunctionalityTest() override;

    // shortTest for each data set of the run, in order.
    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;

    // The scenario over the files of one data set; checks the counts, the stable state and the saved flag
    // after every stage.
    void shortTest(Util::VxTestingDataFiles data);

    // Adds the files to the first side until it holds at least four tracks. An addition that leaves the first
    // side as it was fails the test case instead of trying again for ever.
    void fillFirstSide(const juce::Array<juce::File>& files);

private:
    void runPresetShortTest();
    // k sides of m tracks each, k·m tracks in all.
    void verifyCounts(int sides, int tracksPerSide);
    void verifyStable();
    void verifySaved(bool saved);
};
} // namespace VX::Test::AutomatedTest
