#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace VX::ProjectHandling
{
// Work begun for the project there is now and not finished yet, which a project opened meanwhile would take over or
// lose: the save a question's answer asked for and what was to follow it, an edit that is still being retried, the
// start's own first project. Like an open window it holds back an open from outside. Any thread.
class VxWorkUnderWay
{
public:
    VxWorkUnderWay() = delete;

    // The work is under way as long as a copy of the answer lives; the words name it in the log.
    static std::shared_ptr<const void> begin(const juce::String& what);
    // The work begun first of what is still under way; empty when nothing is.
    static juce::String describe();
    static bool isAnyUnderWay() { return describe().isNotEmpty(); }
};
} // namespace VX::ProjectHandling
