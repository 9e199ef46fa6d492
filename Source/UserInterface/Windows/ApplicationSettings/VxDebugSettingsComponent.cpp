/*
 * Builds a group of controls bound directly to the debug settings passed in and rebuilds it when
 * the groove fragment switch changes. The controls are created under one change tag. The
 * dispatcher returns changes to projectDataItemChanged(), which picks out that tag and posts
 * updateControls() and then resized() to the main thread. That order matters, because the page
 * height depends on whether the fragment controls are shown.
 */
#include "UserInterface/Windows/ApplicationSettings/VxDebugSettingsComponent.h"

#include "Components/ProjectData/ProjectSettings/VxDebugSettings.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Controls/VxRotaryControl.h"
#include "UserInterface/Controls/VxSwitchControl.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxSourceLocationInfo.h"

namespace VX::UI
{
namespace
{
const juce::Identifier debugLayoutGroupTextId("TextIdDialogApplicationSettingsDebugLayoutGroup");
constexpr int debugPageWidth = 400;
// The taller page makes room for the three extra knobs shown while a groove fragment is requested.
constexpr int debugPageHeightWithFragment = 360;
constexpr int debugPageHeight = 250;
constexpr int debugPageMargin = 20;
} // namespace

// Keeps a reference to the settings, so they must outlive the page.
VxDebugSettingsComponent::VxDebugSettingsComponent(Data::VxDebugSettings& debugSettings)
    : m_debug_settings(debugSettings)
{
    setName("VxDebugSettingsComponent");
    registerWithDispatcher();
    addAndMakeVisible(m_group);
    updateControls();
}

VxDebugSettingsComponent::~VxDebugSettingsComponent()
{
    unregisterFromDispatcher();
}

// Rebuilds the whole group from the current settings, so it can be called again after any change.
void VxDebugSettingsComponent::updateControls()
{
    // Must stay in scope while the controls are built: it gives their edits the tag that
    // projectDataItemChanged() checks.
    Data::VxNotificationChangeInfo scope(static_cast<Data::NotificationAction>(changeInfo));
    m_group.setTitle(Resources::translateText(debugLayoutGroupTextId));
    // Without clearing first, a second call would add every control again.
    m_group.clearControls();
    auto& settings = m_debug_settings;
    m_group.addControl(new VxSwitchControl(settings.m_debug_bypass_tracing, true, 0), 0);
    m_group.addControl(new VxSwitchControl(settings.m_debug_bypass_pre_processing, true, 0), 0);
    m_group.addControl(new VxSwitchControl(settings.m_debug_write_concentric_groove, true, 0), 0);
    m_group.addControl(new VxSwitchControl(settings.m_debug_write_groove_fragment, true, 0), 0);
    if (settings.m_debug_write_groove_fragment.get())
    {
        m_group.addControl(new VxRotaryControl<Data::VxProjectDataMillimeterRange>(
                               settings.m_debug_groove_start_diameter, 0, 50, 0),
                           0);
        // The item is held in millimetres while the knob works in micrometres, so 0.1 mm
        // corresponds to 100.
        m_group.addControl(new VxRotaryControl<Data::VxProjectDataMillimeterRange, units::length::micrometer_t>(
                               settings.m_debug_groove_pitch, 1, 50, 0),
                           0);
        auto* count = new VxRotaryControl<Data::VxProjectDataIntRange>(settings.m_debug_groove_count, 0, 20, 100);
        m_group.addControl(count, 0);
        count->setUnitText("revolutions (0 == auto)");
        // Setting the unit text leaves the bounds unchanged, so the layout is run by hand.
        count->resized();
    }
    m_group.addControl(new VxSwitchControl(settings.m_debug_equidistant_groove, true, 0), 0);
}

void VxDebugSettingsComponent::projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data)
{
    if (data == nullptr || static_cast<int>(data->getAction()) != changeInfo)
        return;
    if (!data->containsItem(Data::ItemId::DebugWriteGrooveFragment))
    {
        if (data->getCheckFlag())
            VX_ASSERT(!"projectDataItemChanged() called for not registered id.");
        return;
    }
    juce::Component::SafePointer<VxDebugSettingsComponent> page(this);
    // Posted instead of run directly, because the rebuild clears the controls, including the
    // switch whose change is being reported. The page may be gone by then, hence the SafePointer.
    Threading::VxMainThreadTask::callAsync({VX_SOURCE_LOCATION(), Threading::NonBlocking | Threading::AlwaysPost, [page] {
                                                if (page == nullptr)
                                                    return;
                                                page->updateControls();
                                                page->resized();
                                            }});
}

Data::VxNotificationProfile VxDebugSettingsComponent::getNotificationProfile()
{
    Data::VxNotificationProfile profile;
    // Only this item decides which controls exist, so the other settings need no rebuild.
    profile.createEntry()->m_item_ids = {Data::ItemId::DebugWriteGrooveFragment};
    return profile;
}

void VxDebugSettingsComponent::resized()
{
    m_group.setTopLeftPosition(debugPageMargin, debugPageMargin);
    m_group.setSize(std::max(0, getWidth() - 2 * debugPageMargin), m_group.getHeight());
    // Calling setSize() here re-enters resized() once if the size differs. The nested call lays
    // the group out at 400 - 2 * 20 = 360 wide and then asks for the same size, which ends the
    // recursion.
    setSize(debugPageWidth,
            m_debug_settings.m_debug_write_groove_fragment.get() ? debugPageHeightWithFragment : debugPageHeight);
}
} // namespace VX::UI
