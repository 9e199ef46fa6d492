/*
 * Turns the dialogs and messages of the user interaction into test failures: the overrides below
 * hand their own name to one protected template, unexpected, which throws std::logic_error. A test
 * derives from the class and overrides just the operations it expects; a call to one of the others
 * leaves by exception before a window opens or an answer is made up. The class adds no state, so
 * the order of calls does not matter.
 */
#pragma once

#include "UserInterface/Common/VxIUserInteraction.h"

#include <stdexcept>
#include <string>

namespace Quorvin::Test
{
// The user interaction's operations that a test's stand-in does not take part in: each fails the test that
// reaches it by throwing.
class UserInteractionStandIn : public VX::UI::VxIUserInteraction
{
public:
    VX::UI::VxUserResponse showAlertSaveProject(juce::Component*) override { return unexpected<VX::UI::VxUserResponse>("showAlertSaveProject"); }
    VX::UI::VxUserResponse showAlertApplySettings() override { return unexpected<VX::UI::VxUserResponse>("showAlertApplySettings"); }
    bool showAlertUseMarkers(const juce::String&) override { return unexpected<bool>("showAlertUseMarkers"); }
    bool showAlertCorruptPreset(const juce::String&) override { return unexpected<bool>("showAlertCorruptPreset"); }
    bool showAlertOverwritePreset(const juce::String&) override { return unexpected<bool>("showAlertOverwritePreset"); }
    bool showAlertDeletePreset(const juce::String&) override { return unexpected<bool>("showAlertDeletePreset"); }
    bool showAlertGrooveMustUpdate(juce::Component*) override { return unexpected<bool>("showAlertGrooveMustUpdate"); }
    bool showAlertGrooveShouldUpdate(juce::Component*) override { return unexpected<bool>("showAlertGrooveShouldUpdate"); }
    bool showCrashDialogAtCrash() override { return unexpected<bool>("showCrashDialogAtCrash"); }
    bool showCrashDialogAtStart() override { return unexpected<bool>("showCrashDialogAtStart"); }
    juce::File showDialogOpenProject() override { return unexpected<juce::File>("showDialogOpenProject"); }
    juce::File showDialogSaveProject() override { return unexpected<juce::File>("showDialogSaveProject"); }
    void showMessageBoxAsync(juce::MessageBoxIconType, juce::String, juce::String, juce::String) override
    {
        unexpected<void>("showMessageBoxAsync");
    }
    void showAlertPresetNameAlreadyExisting(std::string) override { unexpected<void>("showAlertPresetNameAlreadyExisting"); }
    void showMessageBox(juce::Component*, juce::MessageBoxIconType, std::string, bool, std::string) override
    {
        unexpected<void>("showMessageBox");
    }
    void showError(juce::Component*, std::shared_ptr<VX::ErrorHandling::VxErrorData_Base>) override
    {
        // The error data is dropped, so the exception names the operation but not the error that
        // was to be shown.
        unexpected<void>("showError");
    }

protected:
    // The caller must name Result, as no argument lets it be deduced. Since the body only throws,
    // no Result is ever made, and the same template serves void, bool and juce::File.
    template <typename Result>
    static Result unexpected(const char* operation)
    {
        throw std::logic_error(std::string("the stand-in user interaction does not offer ") + operation);
    }
};
} // namespace Quorvin::Test
