/*
 * Builds the page from the record settings and corrects them after its own edits. The constructor
 * registers for notifications, reads the display unit under a project lock and calls
 * updateControls, which creates one rotary control per diameter. An edit comes back through
 * projectDataItemChanged, which raises outer values until the order holds and then posts a
 * rebuild, so that the controls show the corrected numbers. The page derives its own height from
 * its content in resized.
 */
#include "UserInterface/Windows/LayoutSettings/VxAdvancedRecordControls.h"

#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/ProjectSettings/VxRecordSettings.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "UserInterface/Appearance/VxIStyle.h"
#include "UserInterface/Appearance/VxStyleIds.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Common/VxUserInteraction.h"
#include "UserInterface/Controls/VxControlFocusKeeper.h"
#include "UserInterface/Controls/VxDefaultButtonKey.h"
#include "UserInterface/Controls/VxPendingEdits.h"
#include "UserInterface/Controls/VxRotaryControl.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <array>

namespace VX::UI
{
namespace
{
const juce::Identifier recordDiameterGroupTextId("TextIdDialogLayoutSettingsRecordDiameterGroup");
const juce::Identifier recordDiameterOkTextId("TextIdDialogButtonsOk");
const juce::Identifier recordDiameterWrongTitleTextId("TextIdDialogAlertCustomDiameterWrongTitle");
// Indexed by pair, outermost pair first, so the sequence must match the array of diameters in
// raiseOneOuterDiameter: four diameters make three pairs and three messages.
const std::array<juce::Identifier, 3> recordDiameterOrderMessageIds{
    juce::Identifier("TextIdDialogAlertLeadInStartDiameterSmallerThanProgramStartDiameterMessage"),
    juce::Identifier("TextIdDialogAlertProgramStartDiameterSmallerThanProgramEndDiameterMessage"),
    juce::Identifier("TextIdDialogAlertProgramEndDiameterSmallerThanLockOutDiameterMessage")};
const std::vector<Data::ItemId> recordDiameterItems{Data::ItemId::LeadInStartDiameter,
                                                    Data::ItemId::LeadInEndDiameter, Data::ItemId::AudioEndDiameter,
                                                    Data::ItemId::LockOutDiameter};

void showRecordDiameterOrderWarning(std::size_t check)
{
    VxUserInteraction userInteraction;
    userInteraction.showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon,
                                        Resources::translateText(recordDiameterWrongTitleTextId),
                                        Resources::translateText(recordDiameterOrderMessageIds.at(check)),
                                        Resources::translateText(recordDiameterOkTextId));
}
} // namespace

VxAdvancedRecordControls::VxAdvancedRecordControls(Data::VxRecordSettings& recordSettings)
    : m_record_settings(recordSettings)
{
    setName("VxAdvancedRecordControls");
    registerWithDispatcher();
    {
        // The lock is only tried, so opening the page does not wait for it. If it is refused, the
        // constructor ends with the page still empty. The block releases the lock before any
        // control is built.
        ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock,
                                                VX_SOURCE_LOCATION());
        if (!lock.tryLock(ProjectHandling::AccessType::Read))
            return;
        m_use_metric_units = lock.getAccess().getApplicationSettings().m_general.m_display_units.get()
                             == Data::VxDisplayUnits::Metric;
    }
    addAndMakeVisible(m_ok_button);
    m_ok_button.setButtonText(Resources::translateText(recordDiameterOkTextId));
    VxDefaultButtonKey::makeDefault(m_ok_button);
    VxPendingEdits::setClickAction(m_ok_button, *this, [this] {
        // Outside a DialogWindow the click has no effect here; inside one, the modal state ends
        // with result 1.
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState(1);
    });
    addAndMakeVisible(m_group);
    updateControls();
}

VxAdvancedRecordControls::~VxAdvancedRecordControls()
{
    // The children are members and are only detached here, not deleted. Unregistering matches the
    // constructor's registration, which is made before its early return and so exists in either
    // case.
    removeAllChildren();
    unregisterFromDispatcher();
}

void VxAdvancedRecordControls::updateControls()
{
    const VxControlFocusKeeper focus(*this);
    // Stays alive while the controls are created; its action is the one projectDataItemChanged
    // tests for to recognise this page's edits.
    Data::VxNotificationChangeInfo scope(static_cast<Data::NotificationAction>(changeInfo));
    m_group.setTitle(Resources::translateText(recordDiameterGroupTextId));
    // This method runs again after each accepted edit, so the old controls must go before four new
    // ones are added.
    m_group.clearControls();
    for (auto* item : {&m_record_settings.m_lead_in_start_diameter, &m_record_settings.m_lead_in_end_diameter,
                       &m_record_settings.m_audio_end_diameter, &m_record_settings.m_lock_out_diameter})
    {
        // Both branches bind the same millimetre item, and only the displayed unit differs. The
        // unit is read once, in the constructor.
        if (m_use_metric_units)
            m_group.addControl(new VxRotaryControl<Data::VxProjectDataMillimeterRange>(*item, 1, 55, 0), 0);
        else
            m_group.addControl(
                new VxRotaryControl<Data::VxProjectDataMillimeterRange, units::length::inch_t>(*item, 3, 55, 0), 0);
    }
    resized();
}

// One pass over the pairs from the outside in, which may raise several diameters. A raise can
// break the pair before it, already checked, so the caller repeats the pass. With 300, 290, 310,
// 120 the first pass lifts 290 to 310, the second lifts 300 to 310, and the third finds nothing to
// do. Equal neighbours are accepted. Each raise shows its own warning.
bool VxAdvancedRecordControls::raiseOneOuterDiameter()
{
    using Ostrel::Typewrapper::ChangeOrigin::Setter;
    using Ostrel::Typewrapper::NotificationOptions::SendNotification;
    const std::array<Data::VxProjectDataMillimeterRange*, 4> inwards{
        &m_record_settings.m_lead_in_start_diameter, &m_record_settings.m_lead_in_end_diameter,
        &m_record_settings.m_audio_end_diameter, &m_record_settings.m_lock_out_diameter};
    bool raised = false;
    for (std::size_t check = 0; check + 1 < inwards.size(); ++check)
    {
        auto& outer = *inwards[check];
        const auto& inner = *inwards[check + 1];
        if (inner.get() > outer.get())
        {
            outer.set(inner.get(), SendNotification, Setter);
            showRecordDiameterOrderWarning(check);
            raised = true;
        }
    }
    return raised;
}

void VxAdvancedRecordControls::projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data)
{
    if (data == nullptr || static_cast<int>(data->getAction()) != changeInfo || !data->containsAnyItem(recordDiameterItems))
        return;
    // Writes made while a change is being announced announce nothing, so the checks run again here until the
    // order holds; a value an item refuses ends the repetition after one round per pair.
    for (int round = 0; round < 3 && raiseOneOuterDiameter(); ++round)
    {
    }
    // The rebuild replaces the controls, one of which may still be handling the edit that led
    // here, so it is posted instead of run directly. The safe pointer becomes null if the page is
    // deleted first.
    juce::Component::SafePointer<VxAdvancedRecordControls> page(this);
    Threading::VxMainThreadTask::callAsync({VX_SOURCE_LOCATION(), Threading::NonBlocking | Threading::AlwaysPost, [page] {
                                                if (page != nullptr)
                                                    page->updateControls();
                                            }});
}

Data::VxNotificationProfile VxAdvancedRecordControls::getNotificationProfile()
{
    Data::VxNotificationProfile profile;
    auto entry = profile.createEntry();
    // The action and items here are the same ones projectDataItemChanged tests, so a change to one
    // side needs the other.
    entry->m_action = changeInfo;
    entry->m_source = 3;
    entry->m_item_ids = recordDiameterItems;
    return profile;
}

void VxAdvancedRecordControls::resized()
{
    const float margin = m_style->getDimension(Style::VxDimensionId::InnerMargin);
    const auto buttonWidth = static_cast<int>(m_style->getDimension(Style::VxDimensionId::LabelWidth));
    const auto buttonHeight = static_cast<int>(m_style->getDimension(Style::VxDimensionId::RowHeight));
    // The group is placed and stretched first because the button hangs below its right edge, and
    // the page height follows from the button.
    VxLayout::relative(this, m_group, AlignLeftEdge | AlignTopEdge, margin, margin);
    VxLayout::relative(this, m_group, Stretch | AlignRightEdge, margin, 0.0f);
    m_ok_button.setSize(buttonWidth, buttonHeight);
    VxLayout::relative(m_group, m_ok_button, AttachBelow | AlignRightEdge, 0.0f, margin);
    // Setting the size calls resized again only if the height has changed, so the nested call ends
    // once the height settles. A button bottom of 200 with a margin of 8 gives 208.
    setSize(getWidth(), m_ok_button.getBottom() + static_cast<int>(margin));
}
} // namespace VX::UI
