/*
 * Links a dialog and the tests through one registered pointer and action, guarded by one mutex. A
 * test fetches the settings, changes them and calls apply. The pointer is not owned, so the dialog
 * must withdraw before its settings are destroyed.
 */
#include "Test/Utilities/VxTestDialogData_LayoutSettings.h"

#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <utility>

namespace VX::Test::Util
{
VxTestDialogData_LayoutSettings& VxTestDialogData_LayoutSettings::getInstance()
{
    static VxTestDialogData_LayoutSettings instance;
    return instance;
}

void VxTestDialogData_LayoutSettings::registerDialog(Data::VxLayoutSettings* layoutSettings,
                                                     ApplyFunction applyFunction)
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_layout_settings = layoutSettings;
    m_apply_function = std::move(applyFunction);
}

void VxTestDialogData_LayoutSettings::withdraw(const Data::VxLayoutSettings* layoutSettings)
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    // If dialog A registers, then B, a late withdraw from A finds B's pointer here and changes
    // nothing.
    if (m_layout_settings != layoutSettings)
        return;
    m_layout_settings = nullptr;
    m_apply_function = nullptr;
}

Data::VxLayoutSettings* VxTestDialogData_LayoutSettings::getLayoutSettings() const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    return m_layout_settings;
}

void VxTestDialogData_LayoutSettings::apply() const
{
    // Copied under the lock and run after its release: an action run at once may call back into
    // this class, and the mutex is not recursive.
    ApplyFunction applyFunction;
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        applyFunction = m_apply_function;
    }
    if (!applyFunction)
        return;
    Threading::VxMainThreadTask::callNonBlocking(VX_SOURCE_LOCATION(), std::move(applyFunction));
}
} // namespace VX::Test::Util
