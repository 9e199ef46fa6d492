#pragma once

#include <functional>
#include <mutex>

namespace VX::Data
{
class VxLayoutSettings;
}

namespace VX::Test::Util
{
// Lets the automated tests reach into the open virtual-lathe settings dialog: the dialog registers its
// working copy of the layout settings and an action that applies that copy. One instance per process.
class VxTestDialogData_LayoutSettings
{
public:
    using ApplyFunction = std::function<void()>;

    static VxTestDialogData_LayoutSettings& getInstance();

    VxTestDialogData_LayoutSettings(const VxTestDialogData_LayoutSettings&) = delete;
    VxTestDialogData_LayoutSettings& operator=(const VxTestDialogData_LayoutSettings&) = delete;

    // Replaces whatever was registered before.
    void registerDialog(Data::VxLayoutSettings* layoutSettings, ApplyFunction applyFunction);
    // Clears the registration, but only when it is still the one of these layout settings, so that a newer
    // dialog keeps its own.
    void withdraw(const Data::VxLayoutSettings* layoutSettings);

    // The registered working copy; nullptr while no dialog is registered.
    Data::VxLayoutSettings* getLayoutSettings() const;
    // Runs the registered apply action on the message thread: at once when called there, otherwise posted
    // without waiting. Nothing happens while no dialog is registered.
    void apply() const;

private:
    VxTestDialogData_LayoutSettings() = default;
    ~VxTestDialogData_LayoutSettings() = default;

    mutable std::mutex m_mutex;
    Data::VxLayoutSettings* m_layout_settings = nullptr;
    ApplyFunction m_apply_function;
};
} // namespace VX::Test::Util
