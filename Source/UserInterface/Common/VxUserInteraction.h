#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>
#include <utility>

namespace VX::UI
{
// The questions the program asks the user while it works. Asked from any thread; a question asked off the
// message thread blocks its thread until the user has answered.
class VxIUserInteraction
{
public:
    virtual ~VxIUserInteraction() = default;

    // Whether the cue markers of the named file should split it into tracks: 1 for Yes, 0 otherwise.
    virtual int showAlertUseMarkers(const juce::String& fileName) = 0;
};

// Which user interaction answers: the one the user interface installs at start-up, or the automated tests'
// stand-in while they run.
class VxUserInteraction
{
public:
    // None until one is installed.
    static std::shared_ptr<VxIUserInteraction> getActiveUserInteraction()
    {
        std::lock_guard<std::mutex> lock(mutex());
        return active();
    }

    // Answers the one it replaces, so that a scope can put it back.
    static std::shared_ptr<VxIUserInteraction> setActiveUserInteraction(std::shared_ptr<VxIUserInteraction> interaction)
    {
        std::lock_guard<std::mutex> lock(mutex());
        return std::exchange(active(), std::move(interaction));
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex instance;
        return instance;
    }
    static std::shared_ptr<VxIUserInteraction>& active()
    {
        static std::shared_ptr<VxIUserInteraction> instance;
        return instance;
    }
};
} // namespace VX::UI
