#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentTrack.h"

#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemTrack.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::UI
{
namespace
{
Data::VxProjectDataDecibelRange& trackRowGainItem(VxTracksTreeViewItemTrack& item)
{
    return item.getTrack().getEffects().getEffect<Data::VxAudioEffectGain>()->getAudioGain();
}
} // namespace

VxTracksTreeViewComponentTrack::VxTracksTreeViewComponentTrack(VxTracksTreeViewItemTrack& item)
    : m_item(item)
    , m_gain_control(trackRowGainItem(item), 1)
{
    m_number_label.setText(juce::String(m_item.getTrackIndex() + 1), juce::dontSendNotification);
    m_title_label.setText(m_item.getTrack().getTitle(), juce::dontSendNotification);
    addAndMakeVisible(m_number_label);
    addAndMakeVisible(m_title_label);
    addAndMakeVisible(m_start_label);
    addAndMakeVisible(m_duration_label);
    addAndMakeVisible(m_gain_control);
    m_effects_button.setImages(m_style->getDrawable(Style::VxDrawableId::Effects).get(), 0);
    addAndMakeVisible(m_effects_button);
    m_title_label.setInterceptsMouseClicks(false, false);

    const bool editable = !m_item.isReadOnly();
    m_gain_control.setEnabled(editable);
    m_effects_button.setEnabled(editable);

    m_title_label.onEditorShow = ErrorHandling::VxTryCatchWrappedCallable([this] { titleEditorShown(); });
    m_title_label.onEditorHide = ErrorHandling::VxTryCatchWrappedCallable([this] { titleEditorHidden(); });
    m_effects_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] {
        showEffectsDialog(m_item.getTrack().getEffects(), "TextIdDialogEffectsTrack", m_item.getTrack().getTitle());
    });
}

void VxTracksTreeViewComponentTrack::resized()
{
    // The columns follow the header row of the tree.
    const int width = getWidth();
    const int height = getHeight();
    m_number_label.setBounds(0, 0, 30, height);
    m_title_label.setBounds(34, 0, juce::jmax(0, width - 34 - 236), height);
    m_gain_control.setBounds(width - 228, (height - 20) / 2, 40, 20);
    m_effects_button.setBounds(width - 178, (height - 20) / 2, 20, 20);
    m_start_label.setBounds(width - 128, 0, 64, height);
    m_duration_label.setBounds(width - 60, 0, 60, height);
}

void VxTracksTreeViewComponentTrack::titleEditorShown()
{
    setInterceptsMouseClicks(true, true);
    m_title_label.setInterceptsMouseClicks(true, true);
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessagePauseAllCommands>());
}

// Whatever becomes of the title, clicks go back to the row's children, the label shows the stored title and
// the commands resume: a busy lock must not leave the keyboard without commands.
void VxTracksTreeViewComponentTrack::titleEditorHidden()
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    const bool locked = lock.tryLock(ProjectHandling::AccessType::Write);
    if (locked)
    {
        m_item.getTrack().setTitle(m_title_label.getText());
        lock.unlock();
    }
    else
    {
        m_title_label.setText(m_item.getTrack().getTitle(), juce::dontSendNotification);
    }
    m_title_label.setInterceptsMouseClicks(false, false);
    setInterceptsMouseClicks(false, true);
    if (locked)
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageTrackTitlesChanged>());
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageResumeAllCommands>());
    if (!locked)
        VX_ASSERT(!"Try Lock Failed");
}
} // namespace VX::UI
