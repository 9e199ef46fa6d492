#pragma once

#include "Infrastructure/Messaging/Payloads/VxDialogId.h"
#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

#include <chrono>
#include <functional>

namespace juce
{
class Component;
}

namespace VX::UI
{
class VxIDialogs;
}

namespace VX::Test::AutomatedTest
{
// The group of the dialog test cases: sweeps every layout setting through its values under the open
// virtual-lathe settings dialog, once in the project data and once in the dialog's own working copy, then
// opens and closes every dialog of the dialog launcher, checking that each dialog's window came up on the display
// and went again. Beyond that the test cases check nothing themselves: what they provoke shows as the errors and
// assertions of the dialogs and settings.
class VxAutomatedTestCases_Dialogs : public VxAutomatedTestCasesBase
{
public:
    using OpenFunction = std::function<void(UI::VxIDialogs&, juce::Component*)>;

    static constexpr std::chrono::milliseconds defaultAssignmentPause{50};
    static constexpr std::chrono::milliseconds closeDelay{10};
    // How long a dialog's window may take to come up or to go.
    static constexpr std::chrono::milliseconds defaultWindowWait{10000};

    VxAutomatedTestCases_Dialogs();
    ~VxAutomatedTestCases_Dialogs() override;

    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;

    void testLayoutSettingsDialog_SetFromOutside();
    void testLayoutSettingsDialog_SetFromInside();
    void openAndCloseAllDialogs();
    // Opens the dialog on the message thread without waiting, checks that its window shows, asks it to close and
    // checks that its window went.
    void openAndCloseAllDialog(UI::VxDialogId dialogId, const OpenFunction& openFunction);

    // The pause after every assignment of a sweep (tests shorten it).
    void setAssignmentPause(std::chrono::milliseconds pause) { m_assignment_pause = pause; }
    // The bound of the wait for a dialog's window (tests shorten it).
    void setWindowWait(std::chrono::milliseconds wait) { m_window_wait = wait; }

private:
    void openLayoutSettingsDialogAndWait();
    // Sleeps the pause; false when the run is asked to stop.
    bool pauseAfterAssignment() const;

    UI::VxIDialogs* m_dialogs = nullptr;
    std::chrono::milliseconds m_assignment_pause{defaultAssignmentPause};
    std::chrono::milliseconds m_window_wait{defaultWindowWait};
};
} // namespace VX::Test::AutomatedTest
