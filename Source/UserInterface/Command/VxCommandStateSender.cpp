/*
 * Turns project state and user selections into command state messages. The disc layout states come
 * from a table that gives each command a condition; the two project flags decide which of two
 * lists the command joins, and both lists travel in one message. The selection senders need no
 * project state: they pass a choice to a helper that posts the matching ticks and, for the views,
 * the enabled states. Since everything is posted asynchronously, no command has changed yet when a
 * sender returns.
 */
#include "UserInterface/Command/VxCommandStateSender.h"

#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "UserInterface/Command/VxCommandIdentifier.h"

#include <array>
#include <utility>
#include <vector>

namespace VX::UI
{
namespace
{
enum class DiscLayoutCondition
{
    // Always and Never ignore the project flags; the other two each depend on exactly one flag.
    Always,
    Never,
    WithTrackData,
    WithAnalysisData
};

// The table's initialisers and the structured binding in sendDiscLayoutCommandStates both rely on
// this member order.
struct DiscLayoutCommandState
{
    VxCommandIdentifier id;
    DiscLayoutCondition condition;
};

// In the order the lists are sent. The play modes are chosen by the selection senders only.
constexpr std::array<DiscLayoutCommandState, 58> discLayoutCommandStates{{
    {ApplicationQuit, DiscLayoutCondition::Always},
    {ShowApplicationSettings, DiscLayoutCondition::Always},
    {ShowLayoutSettings, DiscLayoutCondition::Always},
    {ShowAnalysisSettings, DiscLayoutCondition::Always},
    {ProjectNew, DiscLayoutCondition::Always},
    {ProjectOpen, DiscLayoutCondition::Always},
    {ProjectSave, DiscLayoutCondition::Always},
    {ProjectSaveAs, DiscLayoutCondition::Always},
    {ProjectExport, DiscLayoutCondition::WithAnalysisData},
    {ProjectInfo, DiscLayoutCondition::Always},
    {ProjectGenerate, DiscLayoutCondition::WithTrackData},
    {ProjectClear, DiscLayoutCondition::WithAnalysisData},
    {PresetSave, DiscLayoutCondition::Always},
    {PresetEdit, DiscLayoutCondition::Always},
    {PresetDelete, DiscLayoutCondition::Always},
    {TransportTogglePlayback, DiscLayoutCondition::WithTrackData},
    {TransportReturnToLastPlayPosition, DiscLayoutCondition::WithTrackData},
    {TransportPlayDigitalMaster, DiscLayoutCondition::Never},
    {TransportPlayAnalogPreview, DiscLayoutCondition::Never},
    {TransportSkipToNextTrack, DiscLayoutCondition::WithTrackData},
    {TransportSkipToPreviousTrack, DiscLayoutCondition::WithTrackData},
    {TransportForward, DiscLayoutCondition::WithTrackData},
    {TransportForward1smpl, DiscLayoutCondition::WithTrackData},
    {TransportForward10smpl, DiscLayoutCondition::WithTrackData},
    {TransportForwardOneRevolution, DiscLayoutCondition::WithTrackData},
    {TransportRewind, DiscLayoutCondition::WithTrackData},
    {TransportRewind1smpl, DiscLayoutCondition::WithTrackData},
    {TransportRewind10smpl, DiscLayoutCondition::WithTrackData},
    {TransportRewindOneRevolution, DiscLayoutCondition::WithTrackData},
    {TransportRewind1ms, DiscLayoutCondition::WithTrackData},
    {TransportRewind10ms, DiscLayoutCondition::WithTrackData},
    {TransportRewind100ms, DiscLayoutCondition::WithTrackData},
    {TransportRewind1000ms, DiscLayoutCondition::WithTrackData},
    {TransportForward1000ms, DiscLayoutCondition::WithTrackData},
    {TransportForward100ms, DiscLayoutCondition::WithTrackData},
    {TransportForward10ms, DiscLayoutCondition::WithTrackData},
    {TransportForward1ms, DiscLayoutCondition::WithTrackData},
    {TransportSkipToTimestamp, DiscLayoutCondition::WithTrackData},
    {WaveformZoomIn, DiscLayoutCondition::WithTrackData},
    {WaveformZoomOut, DiscLayoutCondition::WithTrackData},
    {WaveformZoomFull, DiscLayoutCondition::WithTrackData},
    {AnalysisShowStylusVelocity, DiscLayoutCondition::WithAnalysisData},
    {AnalysisShowGrooveWidth, DiscLayoutCondition::WithAnalysisData},
    {AnalysisShowGrooveDepth, DiscLayoutCondition::WithAnalysisData},
    {AnalysisShowLand, DiscLayoutCondition::WithAnalysisData},
    {AnalysisShowGrooveView, DiscLayoutCondition::WithAnalysisData},
    {AnalysisShowScopeView, DiscLayoutCondition::WithAnalysisData},
    {AnalysisToggleScopeZoom, DiscLayoutCondition::WithAnalysisData},
    {AnalysisToggleScopeRuler, DiscLayoutCondition::WithAnalysisData},
    {AnalysisCenterScopeRuler, DiscLayoutCondition::WithAnalysisData},
    {AnalysisToggleScopeDetails, DiscLayoutCondition::WithAnalysisData},
    {AnalysisToggleScopeLegend, DiscLayoutCondition::WithAnalysisData},
    {HelpShowHelp, DiscLayoutCondition::Always},
    {HelpContactSupport, DiscLayoutCondition::Always},
    {HelpFeedback, DiscLayoutCondition::Always},
    {HelpWhatsNew, DiscLayoutCondition::Always},
    {HelpAbout, DiscLayoutCondition::Always},
    {HelpShowAcknowledgements, DiscLayoutCondition::Always},
}};

// These commands also stand in discLayoutCommandStates under WithAnalysisData, so the message
// applied last decides their state. Layout states sent after a groove view selection enable them
// again when there is analysis data.
constexpr std::array<VxCommandIdentifier, 5> scopeCommands{
    AnalysisToggleScopeZoom, AnalysisToggleScopeRuler, AnalysisCenterScopeRuler, AnalysisToggleScopeDetails,
    AnalysisToggleScopeLegend};

// The analysis parameters in the order their untick lists name them.
constexpr std::array<VxCommandIdentifier, 4> analysisParameterCommands{
    AnalysisShowStylusVelocity, AnalysisShowGrooveWidth, AnalysisShowGrooveDepth, AnalysisShowLand};

template <typename Msg, typename... Args>
void postCommandStateMessage(Args&&... args)
{
    // The arguments become the message's payload, so their order has to suit the message type: id
    // and state for a single command, switch-on list and switch-off list for several.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<Msg>(std::forward<Args>(args)...));
}

void postPlayModeSelected(bool digitalMaster)
{
    // The two ticks are opposites of one flag, so exactly one play mode ends up ticked once both
    // messages are applied. Only ticks change here; the layout table lists both modes as Never and
    // so disables them.
    postCommandStateMessage<VxMessageChangeCommandTicked>(TransportPlayDigitalMaster, digitalMaster);
    postCommandStateMessage<VxMessageChangeCommandTicked>(TransportPlayAnalogPreview, !digitalMaster);
}

void postViewSelected(bool scopeView)
{
    // Posts seven messages: one enabled state for each of the five scope commands, then the two
    // view ticks. For the groove view the flag is false, which disables the five, ticks
    // AnalysisShowGrooveView and unticks AnalysisShowScopeView.
    for (auto id : scopeCommands)
        postCommandStateMessage<VxMessageChangeCommandEnabled>(id, scopeView);
    postCommandStateMessage<VxMessageChangeCommandTicked>(AnalysisShowGrooveView, !scopeView);
    postCommandStateMessage<VxMessageChangeCommandTicked>(AnalysisShowScopeView, scopeView);
}

void postAnalysisParameterSelected(VxCommandIdentifier chosen)
{
    // Builds the untick list by leaving out the chosen id. For AnalysisShowGrooveDepth the message
    // ticks that id and unticks AnalysisShowStylusVelocity, AnalysisShowGrooveWidth and
    // AnalysisShowLand. An id outside the table would be ticked and all four unticked.
    std::vector<VxCommandIdentifier> others;
    for (auto id : analysisParameterCommands)
        if (id != chosen)
            others.push_back(id);
    postCommandStateMessage<VxMessageChangeCommandsTicked>(std::vector<VxCommandIdentifier>{chosen},
                                                           std::move(others));
}
} // namespace

// Only a reference is kept, so the project state must outlive the sender.
VxCommandStateSender::VxCommandStateSender(ProjectHandling::VxIProjectState& projectState)
    : m_project_state(projectState)
{
}

void VxCommandStateSender::sendDiscLayoutCommandStates() const
{
    // The flags are read at the moment of the call. A later change of the project state reaches
    // the commands only through another call.
    const bool hasAnalysisData = m_project_state.isFlagSet(ProjectHandling::VxProjectStateFlag::HasAnalysisData);
    const bool hasTrackData = m_project_state.isFlagSet(ProjectHandling::VxProjectStateFlag::HasTrackData);

    std::vector<VxCommandIdentifier> enable;
    std::vector<VxCommandIdentifier> disable;
    for (const auto& [id, condition] : discLayoutCommandStates)
    {
        // Never matches no branch and therefore always lands in the disable list. Of the 58
        // entries, 18 are enabled with neither flag set, 43 with track data alone and 56 with both
        // flags, which leaves the two play modes disabled.
        const bool enabled = condition == DiscLayoutCondition::Always ||
                             (condition == DiscLayoutCondition::WithTrackData && hasTrackData) ||
                             (condition == DiscLayoutCondition::WithAnalysisData && hasAnalysisData);
        (enabled ? enable : disable).push_back(id);
    }
    // Both lists go out together, so a listener receives one consistent set instead of 58 separate
    // changes. The order within each list is that of the table.
    postCommandStateMessage<VxMessageChangeCommandsEnabled>(std::move(enable), std::move(disable));
}

void VxCommandStateSender::sendDigitalMasterSelected()
{
    // This posts the ticks only; it does not run the play mode's command.
    postPlayModeSelected(true);
}

void VxCommandStateSender::sendAnalogPreviewSelected()
{
    postPlayModeSelected(false);
}

void VxCommandStateSender::sendGrooveViewSelected()
{
    postViewSelected(false);
}

void VxCommandStateSender::sendScopeViewSelected()
{
    postViewSelected(true);
}

void VxCommandStateSender::sendGrooveWidthSelected()
{
    postAnalysisParameterSelected(AnalysisShowGrooveWidth);
}

void VxCommandStateSender::sendGrooveDepthSelected()
{
    postAnalysisParameterSelected(AnalysisShowGrooveDepth);
}

void VxCommandStateSender::sendLandSelected()
{
    postAnalysisParameterSelected(AnalysisShowLand);
}

void VxCommandStateSender::sendStylusVelocitySelected()
{
    // Like the other parameter senders, this does not check for analysis data, so a parameter can
    // be ticked while its command is disabled.
    postAnalysisParameterSelected(AnalysisShowStylusVelocity);
}
} // namespace VX::UI
