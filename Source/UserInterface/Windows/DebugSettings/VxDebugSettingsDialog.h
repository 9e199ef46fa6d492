#pragma once

#include "UserInterface/Controls/VxToggleButton.h"
#include "UserInterface/Dialogs/VxIDialogBase.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace VX::UI
{
// A developer tool: restricts the process's CPU cores, runs busy threads and chooses the assertion mode, all
// at once when OK is pressed. Nothing of it is stored.
class VxDebugSettingsDialog : public juce::Component, public VxUIComponent, public VxIDialogBase
{
public:
    VxDebugSettingsDialog();
    ~VxDebugSettingsDialog() override;

    // OK's work. Numbers outside what the machine offers are refused with a message, changing nothing;
    // answers whether the settings were taken.
    bool applySettings();

    void resized() override;

    // For inspection.
    VxToggleButton& getMaxCoresToggle() { return m_max_cores_toggle; }
    juce::Label& getMaxCoresLabel() { return m_max_cores_label; }
    VxToggleButton& getBusyThreadsToggle() { return m_busy_threads_toggle; }
    juce::Label& getBusyThreadsLabel() { return m_busy_threads_label; }
    juce::Label& getAssertModeLabel() { return m_assert_mode_label; }
    // The assertion-mode toggles in the order Enabled, Throw VxError, Throw C++ exception, Debug break,
    // Disabled.
    std::array<VxToggleButton*, 5> getAssertModeToggles();
    juce::TextButton& getOkButton() { return m_ok_button; }
    juce::TextButton& getCancelButton() { return m_cancel_button; }

private:
    void closeDialog(int result);

    VxToggleButton m_max_cores_toggle{"Number of maximum CPU cores"};
    juce::Label m_max_cores_label;
    juce::Label m_assert_mode_label;
    juce::TextButton m_ok_button;
    juce::TextButton m_cancel_button;
    VxToggleButton m_busy_threads_toggle{"Use busy threads"};
    juce::Label m_busy_threads_label;
    VxToggleButton m_assert_enabled_toggle{"Enabled"};
    VxToggleButton m_assert_disabled_toggle{"Disabled"};
    VxToggleButton m_assert_throw_error_toggle{"Throw VxError via EH"};
    VxToggleButton m_assert_throw_exception_toggle{"Throw c++ exception"};
    VxToggleButton m_assert_debug_break_toggle{"debug break"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxDebugSettingsDialog)
};
} // namespace VX::UI
