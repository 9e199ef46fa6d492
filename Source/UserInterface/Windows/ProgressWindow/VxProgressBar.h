#pragma once

#include "Infrastructure/ThreadPool/VxIProgressWindowContent.h"
#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace VX::UI
{
// The small modal window shown while background jobs run: a status text, a progress bar and a cancel button
// (also Escape) that appears only when the running job offers a cancel function. The progress consumer
// drives it; it knows nothing about jobs itself. Message thread only.
class VxProgressBar : public juce::Component, public VxUIComponent, public ThreadPool::VxIProgressWindowContent
{
public:
    // The window's result after a cancel; 0 otherwise.
    static constexpr int cancelledResult = static_cast<int>(0x80000000u);

    VxProgressBar();
    ~VxProgressBar() override;

    // Opens the window, replacing one that is open.
    void showProgressWindow() override;
    // Ends the window with the cancelled result or 0.
    void closeProgressWindow();
    // Ends the open window's modal state with the result and deletes it; the job's cancel function is
    // forgotten and its button hidden, so a later job group never reaches a finished job.
    void closeProgressWindow(int modalResult) override;
    // 0 to 1; reaching 1 clears the cancel and disables the component.
    void setProgress(double value);
    void setText(const juce::String& text);
    void setCancelFunction(std::function<void()> cancel);
    void setCancelButtonVisible(bool visible) override;

    void setLabelText(const juce::String& text) override { setText(text); }
    void setProgressValue(double value) override { m_progress = value; }
    void setContentEnabled(bool enabled) override { setEnabled(enabled); }
    void setCancelButtonEnabled(bool enabled) override { m_cancel_button.setEnabled(enabled); }
    void setCancelAction(std::function<void()> action) override { setCancelFunction(std::move(action)); }
    bool isCancelPressed() const override { return m_cancelled; }
    void setCancelPressed(bool pressed) override { m_cancelled = pressed; }

    void resized() override;

    juce::AlertWindow* getWindow() const { return m_window.get(); }
    const juce::Label& getStatusLabel() const { return m_status_label; }
    juce::Button& getCancelButton() { return m_cancel_button; }
    double getProgress() const { return m_progress; }

private:
    // Escape cancels while the cancel button is offered, and is swallowed otherwise, so that it never
    // closes the window behind the progress consumer's back.
    class EscapeKeyListener : public juce::KeyListener
    {
    public:
        explicit EscapeKeyListener(VxProgressBar& owner) : m_owner(owner) {}
        bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

    private:
        VxProgressBar& m_owner;
    };

    void cancel();

    std::unique_ptr<juce::AlertWindow> m_window;
    std::function<void()> m_cancel_function;
    juce::Label m_status_label;
    VxDrawableButton m_cancel_button;
    double m_progress = 0.0;
    juce::ProgressBar m_progress_bar{m_progress};
    bool m_cancelled = false;
    EscapeKeyListener m_escape_listener{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxProgressBar)
};
} // namespace VX::UI
