#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace VX::ErrorHandling
{
class VxErrorData_Base;
}

namespace VX::UI
{
// The answer to a three-button question: Yes stands for the first button, No for the second and Cancel for
// the third (or a box dismissed without a button), whatever the buttons say.
enum class VxUserResponse : std::int32_t
{
    Cancel = 0,
    Yes = 1,
    No = 2
};

inline std::string_view getEnumValueName(VxUserResponse response)
{
    constexpr std::array<std::string_view, 3> names{"Cancel", "Yes", "No"};
    const auto index = static_cast<std::size_t>(response);
    return index < names.size() ? names[index] : std::string_view{};
}

// Every question the program asks the user, every warning box it shows and the two project file choosers.
// Questions block their caller until answered; they may be asked from any thread.
class VxIUserInteraction
{
public:
    virtual ~VxIUserInteraction() = default;

    virtual VxUserResponse showAlertSaveProject(juce::Component* parent) = 0;
    virtual VxUserResponse showAlertApplySettings() = 0;
    // Whether the cue markers of the named file (no folder) should split it into tracks.
    virtual bool showAlertUseMarkers(const juce::String& fileName) = 0;
    virtual bool showAlertCorruptPreset(const juce::String& presetName) = 0;
    virtual bool showAlertOverwritePreset(const juce::String& presetName) = 0;
    virtual bool showAlertDeletePreset(const juce::String& presetName) = 0;
    // true: process the groove; false: clear it.
    virtual bool showAlertGrooveMustUpdate(juce::Component* parent) = 0;
    // true: process the groove now; false: later.
    virtual bool showAlertGrooveShouldUpdate(juce::Component* parent) = 0;
    // true: send the crash data.
    virtual bool showCrashDialogAtCrash() = 0;
    virtual bool showCrashDialogAtStart() = 0;
    // An empty file when nothing was chosen.
    virtual juce::File showDialogOpenProject() = 0;
    virtual juce::File showDialogSaveProject() = 0;
    // These four show one button and report nothing.
    virtual void showMessageBoxAsync(juce::MessageBoxIconType icon, juce::String title, juce::String message,
                                     juce::String buttonText) = 0;
    virtual void showAlertPresetNameAlreadyExisting(std::string presetName) = 0;
    virtual void showMessageBox(juce::Component* parent, juce::MessageBoxIconType icon, std::string title, bool modal,
                                std::string message) = 0;
    virtual void showError(juce::Component* parent, std::shared_ptr<ErrorHandling::VxErrorData_Base> error) = 0;
};
} // namespace VX::UI
