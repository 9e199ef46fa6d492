#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace VX::ThreadPool
{
// What the progress consumer needs of the progress window's content (the progress bar with its label and
// cancel button). Used on the message thread only.
class VxIProgressWindowContent
{
public:
    virtual ~VxIProgressWindowContent() = default;
    virtual void setLabelText(const juce::String& text) = 0;
    // 0.0 to 1.0.
    virtual void setProgressValue(double value) = 0;
    virtual void setContentEnabled(bool enabled) = 0;
    virtual void setCancelButtonEnabled(bool enabled) = 0;
    virtual void setCancelButtonVisible(bool visible) = 0;
    virtual void setCancelAction(std::function<void()> action) = 0;
    // Set by the cancel button.
    virtual bool isCancelPressed() const = 0;
    virtual void setCancelPressed(bool pressed) = 0;
    // Opens the modal progress window around the content.
    virtual void showProgressWindow() = 0;
    // Ends the open window's modal state with the value, deletes the window and forgets it; nothing without one.
    virtual void closeProgressWindow(int modalResult) = 0;
};
} // namespace VX::ThreadPool
