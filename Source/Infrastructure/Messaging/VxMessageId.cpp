/*
 * Turns message ids into names for text by using the id as an index into a fixed table, with one
 * range check that serves both the bare and the bracketed form.
 */
#include "Infrastructure/Messaging/VxMessageId.h"

#include <array>

namespace
{
// The position is the id, so a new name must go in at its enum value and VxMessageIdCount must
// grow with it. Too many names do not compile, but too few do and leave empty names at the end.
constexpr std::array<std::string_view, VxMessageIdCount> messageIdNames{
    "MessageIdNotSet",
    "UnitTestId1",
    "UnitTestId2",
    "UnitTestId3",
    "UnitTestId4",
    "UnitTestId5",
    "UnitTestId6",
    "StateMachineEvent",
    "StateMachineEndOfNotificatons",
    "RunLevelChanged",
    "ShutDownApplication",
    "ApplicationIsShuttingDown",
    "ShowMessageBox",
    "ReportProcessingResultState",
    "ReportProcessingMessages",
    "ErrorOccurred",
    "ClearingError",
    "TrackSelectionChanged",
    "TrackTitlesChanged",
    "SelectItem",
    "RemoveSelectedItems",
    "ApplicationSettingsChanged",
    "EffectSettingsChanged",
    "LayoutSettingsChanged",
    "AnalysisSettingsChanged",
    "PreviewSettingsChanged",
    "ProjectMetadataChanged",
    "ProjectSampleRateChanged",
    "ProjectStateFlagsChanged",
    "PresetsChanged",
    "PresetAdded",
    "GrooveRenderingFinished",
    "ProgressBarSetCancelFunctor",
    "UpdateStatusInfo",
    "CloseDialog",
    "ChangeCommandEnabled",
    "ChangeCommandTicked",
    "ChangeCommandsEnabled",
    "ChangeCommandsTicked",
    "PauseAllCommands",
    "ResumeAllCommands",
    "AudioPlaybackPositionChanged",
    "ThreadPoolStatusInfo",
    "ThreadPoolJobFinished",
    "AllThreadPoolGroupJobsFinished",
    "RunTest",
    "StopTest",
    "TestEnded",
    "TestExceptionHandlerMainThread",
    "TestExceptionHandlerPoolThread",
    "WatchdogHeartbeat",
    "TestMessage",
};
} // namespace

std::string_view getMessageIdName(std::int32_t id)
{
    // Checked before the cast, since -1 would become a huge index. The returned view points into
    // string literals and stays valid.
    if (id < 0 || id >= VxMessageIdCount)
        return {};
    return messageIdNames[static_cast<std::size_t>(id)];
}

std::string messageIdToText(std::int32_t id)
{
    // Id 12 gives "<ShowMessageBox>"; id 52 is past the table and gives "<>".
    std::string text("<");
    text.append(getMessageIdName(id));
    text.push_back('>');
    return text;
}
