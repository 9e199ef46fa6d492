/*
 * Gives tests a base project handler to derive from and override where needed; the getters and
 * project operations left alone here end in one throwing helper, while a run level change is
 * ignored.
 */
#pragma once

#include "Components/ProjectHandling/VxIProjectHandler.h"

#include <stdexcept>
#include <string>

namespace Quorvin::Test
{
// The project handler's operations that a test's stand-in does not take part in: each fails the test that
// reaches it by throwing.
class ProjectHandlerStandIn : public VX::ProjectHandling::VxIProjectHandler
{
public:
    // Does nothing rather than throw, so code under test may change the run level freely.
    void setRunLevel(RunLevel) override {}
    juce::String getProjectName() const override { return unexpected<juce::String>("getProjectName"); }
    std::int64_t getWorkingDirectorySize() const override { return unexpected<std::int64_t>("getWorkingDirectorySize"); }
    void purgeTemporaryProjectFolder() override { unexpected<void>("purgeTemporaryProjectFolder"); }
    void projectNew() override { unexpected<void>("projectNew"); }
    std::int64_t getProjectMemorySize() const override { return unexpected<std::int64_t>("getProjectMemorySize"); }
    int getNumSides() const override { return unexpected<int>("getNumSides"); }
    void writeApplicationSettingsFile() override { unexpected<void>("writeApplicationSettingsFile"); }
    void loadApplicationSettings() override { unexpected<void>("loadApplicationSettings"); }
    int getCurrentSideIndex() const override { return unexpected<int>("getCurrentSideIndex"); }
    void setCurrentSideIndex(int) override { unexpected<void>("setCurrentSideIndex"); }

protected:
    // Result can't be deduced from the argument, so callers name it; no value is ever made, since
    // the body always throws.
    template <typename Result>
    static Result unexpected(const char* operation)
    {
        // The std::string is needed because two C strings can't be joined with +; projectNew gives
        // "... does not offer projectNew".
        throw std::logic_error(std::string("the stand-in project handler does not offer ") + operation);
    }
};
} // namespace Quorvin::Test
