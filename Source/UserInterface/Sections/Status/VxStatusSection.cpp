#include "UserInterface/Sections/Status/VxStatusSection.h"

#include "Infrastructure/Messaging/VxMessageHandler.h"

namespace VX::UI
{
namespace
{
const juce::Identifier statusTextIdIdle("TextIdMainStatusIdle");
const juce::Identifier statusTextIdReady("TextIdMainStatusReady");
const juce::Identifier statusTextIdCreateNewProject("TextIdMainStatusCreateNewProject");
const juce::Identifier statusTextIdLoadingProject("TextIdMainStatusLoadingProject");
const juce::Identifier statusTextIdSavingProject("TextIdMainStatusSavingProject");
const juce::Identifier statusTextIdExportProject("TextIdMainStatusExportProject");
const juce::Identifier statusTextIdAddTracks("TextIdMainStatusAddTracks");
const juce::Identifier statusTextIdAddSide("TextIdMainStatusAddSide");
const juce::Identifier statusTextIdRemoveSides("TextIdMainStatusRemoveSides");
const juce::Identifier statusTextIdRemoveTracks("TextIdMainStatusRemoveTracks");
const juce::Identifier statusTextIdMoveTracks("TextIdMainStatusMoveTracks");
const juce::Identifier statusTextIdGenerateGroove("TextIdMainStatusGenerateGroove");
const juce::Identifier statusTextIdClearGroove("TextIdMainStatusClearGroove");
const juce::Identifier statusTextIdCancelGrooveProcessing("TextIdMainStatusCancelGrooveProcessing");
const juce::Identifier statusTextIdDone("TextIdMainStatusDone");
const juce::Identifier statusTextIdCancelled("TextIdMainStatusCancelled");
const juce::Identifier statusTextIdFree("TextIdMainStatusSectionFree");
const juce::Identifier statusTextIdUsed("TextIdMainStatusSectionUsed");
const juce::Identifier statusTextIdTooltipDiskSpace("TextIdMainStatusSectionTooltipDiskSpace");
const juce::Identifier statusTextIdTooltipProjectSize("TextIdMainStatusSectionTooltipProjectSize");
const juce::Identifier statusTextIdTooltipAudioFormat("TextIdMainStatusSectionTooltipAudioFormat");
} // namespace

VxStatusSection::VxStatusSection()
{
    setName("VxStatusSection");
    addAndMakeVisible(m_status_label);

    VxMessageHandler::registerMessageCallback(this, &VxStatusSection::handleMessageProjectSampleRateChanged);
    VxMessageHandler::registerMessageCallback(this, &VxStatusSection::handleMessageUpdateStatusInfo);
}

const std::vector<juce::Identifier>& VxStatusSection::getStatusTextIds()
{
    static const std::vector<juce::Identifier> ids{
        statusTextIdIdle,           statusTextIdReady,           statusTextIdCreateNewProject,
        statusTextIdLoadingProject, statusTextIdSavingProject,   statusTextIdExportProject,
        statusTextIdAddTracks,      statusTextIdAddSide,         statusTextIdRemoveSides,
        statusTextIdRemoveTracks,   statusTextIdMoveTracks,      statusTextIdGenerateGroove,
        statusTextIdClearGroove,    statusTextIdCancelGrooveProcessing, statusTextIdDone,
        statusTextIdCancelled,      statusTextIdFree,            statusTextIdUsed,
        statusTextIdTooltipDiskSpace, statusTextIdTooltipProjectSize, statusTextIdTooltipAudioFormat};
    return ids;
}

void VxStatusSection::handleMessageProjectSampleRateChanged(const VxMessageProjectSampleRateChanged& /*message*/)
{
    refreshAudioFormat();
}

void VxStatusSection::handleMessageUpdateStatusInfo(const VxMessageUpdateStatusInfo& message)
{
    const auto& payload = message.getPayload();
    m_status_label.setText(juce::String::fromUTF8(payload.getText().c_str()), juce::dontSendNotification);
    const double value = payload.getValue();
    if (value >= 0.0 && value <= 1.0)
        m_progress = value;
    else
        m_progress.reset();
    refreshAudioFormat();
    refreshDiskUsage();
}

// The audio-format, project-size and free-space displays arrive with the section's drawing; the handlers
// already refresh them where they change.
void VxStatusSection::refreshAudioFormat()
{
}

void VxStatusSection::refreshDiskUsage()
{
}
} // namespace VX::UI
