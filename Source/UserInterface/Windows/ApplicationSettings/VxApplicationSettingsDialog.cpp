/*
 * Edits a copy of the application settings on a general page and the audio device on a second
 * page, shown as tabs of a modal dialog. The constructor stops playback, reads the settings and
 * builds both pages; if the project data are busy, the general page stays disabled until
 * loadSettings() succeeds. Ok goes through applySettings(), which writes the copy back, saves the
 * file and announces the change, and the dialog closes only if that worked. Cancel closes it
 * without writing the copy.
 */
#include "UserInterface/Windows/ApplicationSettings/VxApplicationSettingsDialog.h"

#include "Components/AudioController/VxIAudioController.h"
#include "Components/AudioDevice/VxIAudioDeviceHandler.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxIProjectHandler.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Common/VxProjectBusyNotice.h"
#include "UserInterface/Common/VxTryReadProjectData.h"
#include "UserInterface/Controls/VxDefaultButtonKey.h"
#include "UserInterface/Controls/VxPendingEdits.h"

namespace VX::UI
{
namespace
{
using ProjectHandling::AccessType;
using ProjectHandling::LockFlags;
using ProjectHandling::VxProjectDataLock;

// These values end the modal state, so whoever opened the dialog can tell Ok from Cancel.
constexpr int applicationSettingsApplied = 1;
constexpr int applicationSettingsCancelled = 2;
} // namespace

VxApplicationSettingsDialog::VxApplicationSettingsDialog()
    : VxIDialogBase(*this, VxDialogId::ApplicationSettings, applicationSettingsCancelled)
{
    setName("VxApplicationSettingsDialog");
    // The device handler and the project handler are used later without a null check, so both must
    // be registered before the dialog is created. The audio controller and the command handler are
    // optional.
    m_audio_device_handler = InterfaceManager::getTypedInterface<Audio::VxIAudioDeviceHandler>();
    m_project_handler = InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectHandler>();
    m_audio_controller = InterfaceManager::getTypedInterface<VxIAudioController>();
    m_command_handler = InterfaceManager::getTypedInterface<VxICommandHandler>();

    // The command is a toggle: without the isPlaying() test, opening the dialog would start a
    // stopped playback.
    if (m_audio_controller != nullptr && m_audio_controller->isPlaying() && m_command_handler != nullptr)
        m_command_handler->executeCommand(TransportTogglePlayback);

    addAndMakeVisible(m_tooltip_window);
    m_tooltip_window.setMillisecondsBeforeTipAppears(0);

    // The arguments allow no inputs and exactly two outputs, leave out the MIDI inputs and
    // outputs, list the channels as stereo pairs and keep the advanced settings visible. The page
    // works on the device manager directly and not on m_settings, so it is usable even while the
    // settings are not loaded.
    m_audio_device_page = std::make_unique<juce::AudioDeviceSelectorComponent>(
        m_audio_device_handler->getAudioDeviceManager(), 0, 0, 2, 2, false, false, true, false);

    m_loaded = tryReadProjectData([this](const ProjectHandling::VxProjectDataAccess& access) {
        // Filling the copy is not a change of any setting, so nothing is propagated.
        const Data::VxProjectDataChangePropagationInhibitor inhibitor;
        m_settings = access.getApplicationSettings();
    });

    // The page edits the general part of m_settings in place; applySettings() later reads the
    // edits from there.
    m_general_page = std::make_unique<VxGeneralSettingsComponent>(m_settings.m_general);
    if (!m_loaded)
    {
        // Edits of the defaults shown meanwhile would be written over the user's settings.
        m_general_page->setEnabled(false);
        m_load_retry.retryLater();
    }

    addAndMakeVisible(m_tabs);
    m_tabs.setWantsKeyboardFocus(false);
    // The last argument leaves the ownership of the page with its unique_ptr; the tabs must not
    // delete it.
    m_tabs.addTab(Resources::translateText("TextIdDialogApplicationSettingsGeneralTab"), juce::Colour(0xffff0000),
                  m_general_page.get(), false);
    m_tabs.addTab(Resources::translateText("TextIdDialogApplicationSettingsAudioDeviceTab"),
                  juce::Colour(0xff800080), m_audio_device_page.get(), false);
    // The bar is as deep as one line of the title font plus a spacing: 16.5 + 8 = 24.5 gives 24.
    m_tabs.setTabBarDepth(static_cast<int>(m_style->getFont(Style::VxFontId::GroupTitle).getHeight()
                                           + m_style->getDimension(Style::VxDimensionId::Spacing)));
    m_tabs.setIndent(static_cast<int>(m_style->getDimension(Style::VxDimensionId::InnerMargin)));

    addAndMakeVisible(m_ok_button);
    m_ok_button.setButtonText(Resources::translateText("TextIdDialogButtonsOk"));
    VxDefaultButtonKey::makeDefault(m_ok_button);
    // When nothing could be written the dialog stays open with the user's edits.
    VxPendingEdits::setClickAction(m_ok_button, *this, [this] {
        if (applySettings())
            closeDialog(applicationSettingsApplied);
    });
    addAndMakeVisible(m_cancel_button);
    m_cancel_button.setButtonText(Resources::translateText("TextIdDialogButtonsCancel"));
    m_cancel_button.onClick =
        ErrorHandling::VxTryCatchWrappedCallable([this] { closeDialog(applicationSettingsCancelled); });
}

VxApplicationSettingsDialog::~VxApplicationSettingsDialog()
{
    // The tabs let go of the pages before the unique_ptrs delete them, whatever the order of the
    // members.
    m_tabs.clearTabs();
}

bool VxApplicationSettingsDialog::loadSettings()
{
    // Repeats the read the constructor attempts. On failure nothing has changed and the page stays
    // disabled.
    if (!tryReadProjectData([this](const ProjectHandling::VxProjectDataAccess& access) {
            const Data::VxProjectDataChangePropagationInhibitor inhibitor;
            m_settings = access.getApplicationSettings();
        }))
        return false;
    m_loaded = true;
    // The page still shows the defaults it was built with, so its controls are refreshed before
    // the user may edit them.
    m_general_page->updateControls();
    m_general_page->setEnabled(true);
    return true;
}

bool VxApplicationSettingsDialog::applySettings()
{
    // The message thread never waits for the data: busy data leave the dialog open with nothing written.
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    // Settings that were never loaded are refused before any lock is tried, since writing them
    // would replace the user's settings with defaults.
    if (!m_loaded || !lock.tryLock(AccessType::Write))
    {
        VxProjectBusyNotice::show();
        return false;
    }
    auto& settings = lock.getAccess().getApplicationSettings();
    {
        const Data::VxProjectDataChangePropagationInhibitor inhibitor;
        // Copies everything silently, the display units included. The file is written afterwards,
        // because the handler is given no settings and has to find the new ones in place.
        settings = m_settings;
        m_project_handler->writeApplicationSettingsFile();
    }
    {
        // Everyone who follows the display units hears of them once, whatever else changed.
        const Data::VxNotificationChangeInfo changeInfo(Data::NotificationAction::ProjectData_General);
        // The value is already the same after the silent copy, so the notification is requested
        // explicitly.
        settings.m_general.m_display_units.set(m_settings.m_general.m_display_units.get(),
                                               Ostrel::Typewrapper::NotificationOptions::SendNotification,
                                               Ostrel::Typewrapper::ChangeOrigin::Setter);
        // Posted rather than called, because the lock is still held here and a receiver such as
        // the analysis settings dialog tries to take a read lock of its own.
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageApplicationSettingsChanged>());
    }
    lock.unlock();
    // Reached only after a successful write, so neither Cancel nor busy data store the device
    // state.
    m_audio_device_handler->saveAudioDeviceState();
    return true;
}

void VxApplicationSettingsDialog::closeDialog(int result)
{
    // Without a surrounding dialog window there is no modal state to end and the call does
    // nothing.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(result);
}

void VxApplicationSettingsDialog::resized()
{
    const float margin = m_style->getDimension(Style::VxDimensionId::InnerMargin);
    const float gap = m_style->getDimension(Style::VxDimensionId::Spacing);
    const float smallGap = m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    const int buttonWidth = static_cast<int>(m_style->getDimension(Style::VxDimensionId::LabelWidth));
    const int buttonHeight = static_cast<int>(m_style->getDimension(Style::VxDimensionId::RowHeight));

    // The Ok button is placed first because Cancel and the height of the tabs are measured from
    // it.
    m_ok_button.setSize(buttonWidth, buttonHeight);
    VxLayout::relative(this, m_ok_button, AlignRightEdge | AlignBottomEdge, margin, gap);
    m_cancel_button.setSize(buttonWidth, buttonHeight);
    VxLayout::relative(m_ok_button, m_cancel_button, AttachLeft | AlignTopEdge, smallGap, 0.0f);
    // The tabs fill the space above the buttons. With the Ok button at 360, a margin of 12 and a
    // gap of 8 they start at 12, are 360 - 20 = 340 high and end at 352, one gap above the button.
    // The limit of 0 covers a dialog too small for its margins.
    m_tabs.setBounds(static_cast<int>(margin), static_cast<int>(margin),
                     std::max(0, getWidth() - static_cast<int>(2.0f * margin)),
                     std::max(0, m_ok_button.getY() - static_cast<int>(margin + gap)));
}
} // namespace VX::UI
