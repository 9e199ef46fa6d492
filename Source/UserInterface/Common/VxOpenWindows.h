#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// What is open over the project: a modal window (a dialog, a file chooser, a question or message box, the progress
// window), a dialog closed whose answer is still to be handled, a question asked on any thread and not yet
// answered, or an inline editor (a label being edited) in any window. Each holds an answer or a text meant for the
// project that was there when it opened. Message thread only.
class VxOpenWindows
{
public:
    VxOpenWindows() = delete;

    // A few words for the log naming the first thing found open; empty when nothing is.
    static juce::String describeWhatIsOpen();
    static bool isAnythingOpen() { return describeWhatIsOpen().isNotEmpty(); }
};
} // namespace VX::UI
