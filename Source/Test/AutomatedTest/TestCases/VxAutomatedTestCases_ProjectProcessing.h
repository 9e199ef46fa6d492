#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"
#include "Test/Utilities/VxTestingDataFiles.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace VX::Test::Mockups
{
class VxUserInteractionMock;
}

namespace VX::Test::AutomatedTest
{
// The group of the project-processing test cases: new, load and save of projects, the save question asked
// when an unsaved project is replaced, the project files of the older versions, and a large project.
class VxAutomatedTestCases_ProjectProcessing : public VxAutomatedTestCasesBase
{
public:
    // Acts on an unsaved project. The flag tells whether only a save can create the file (the test project
    // file) or the file is a project that exists already.
    using Action = std::function<void(const juce::File& file, bool onlyCreatedBySave)>;

    VxAutomatedTestCases_ProjectProcessing();
    ~VxAutomatedTestCases_ProjectProcessing() override;

    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;

    // Loads every project file of the older project-file versions, version by version.
    void testAllProjectFileVersions();
    // Replaces an unsaved project by a new or a loaded one with each answer to the save question.
    void testProjectProcessingWithUnsavedProject(Util::VxTestingDataFiles audio, Util::VxTestingDataFiles project);
    // Four full sides: groove, save, new project, load again. The data set is not used.
    void testProjectProcessingLargeProjects(Util::VxTestingDataFiles audio);

protected:
    // The steps of the test cases, reachable one answer at a time from a derived class.
    // Four situations of an unsaved project, each handed to the action with the answer to the save question.
    void runGenericTest(const Util::VxTestingDataFiles& audio, const Util::VxTestingDataFiles& project,
                        int saveAnswer, const Action& action);
    void newProjectWithoutSaving();

    void actionNewProjectSave(const juce::File& file);
    void actionNewProjectDoNotSave(const juce::File& file, bool onlyCreatedBySave);
    void actionNewProjectCancel(const juce::File& file, bool onlyCreatedBySave);
    void actionLoadProjectSave(const juce::File& file, const juce::File& projectToLoad);
    void actionLoadProjectDoNotSave(const juce::File& file, bool onlyCreatedBySave, const juce::File& projectToLoad);
    void actionLoadProjectCancel(const juce::File& file, bool onlyCreatedBySave, const juce::File& projectToLoad);

private:
    // Every action ends with this: the file goes and an empty new project follows.
    void endAction(const juce::File& file);

    // The executor and the helper of the group; a missing one fails the test.
    bool hasTestTools() const;
    // The user-interaction mock of the test manager; a missing one fails the test.
    Mockups::VxUserInteractionMock* getMock() const;
    void verifyNotSaved() const;
    void verifyStable() const;
    void verifyTrackCount(int expected, const char* description) const;
};
} // namespace VX::Test::AutomatedTest
