#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The ids of the application's typed messages; the value is the index into the name table.
enum class VxMessageId : std::int32_t
{
    MessageIdNotSet = 0,
    UnitTestId1 = 1,
    UnitTestId2 = 2,
    UnitTestId3 = 3,
    UnitTestId4 = 4,
    UnitTestId5 = 5,
    UnitTestId6 = 6,
    StateMachineEvent = 7,
    StateMachineEndOfNotificatons = 8,
    RunLevelChanged = 9,
    ShutDownApplication = 10,
    ApplicationIsShuttingDown = 11,
    ShowMessageBox = 12,
    ReportProcessingResultState = 13,
    ReportProcessingMessages = 14,
    ErrorOccurred = 15,
    ClearingError = 16,
    TrackSelectionChanged = 17,
    TrackTitlesChanged = 18,
    SelectItem = 19,
    RemoveSelectedItems = 20,
    ApplicationSettingsChanged = 21,
    EffectSettingsChanged = 22,
    LayoutSettingsChanged = 23,
    AnalysisSettingsChanged = 24,
    PreviewSettingsChanged = 25,
    ProjectMetadataChanged = 26,
    ProjectSampleRateChanged = 27,
    ProjectStateFlagsChanged = 28,
    PresetsChanged = 29,
    PresetAdded = 30,
    GrooveRenderingFinished = 31,
    ProgressBarSetCancelFunctor = 32,
    UpdateStatusInfo = 33,
    CloseDialog = 34,
    ChangeCommandEnabled = 35,
    ChangeCommandTicked = 36,
    ChangeCommandsEnabled = 37,
    ChangeCommandsTicked = 38,
    PauseAllCommands = 39,
    ResumeAllCommands = 40,
    AudioPlaybackPositionChanged = 41,
    ThreadPoolStatusInfo = 42,
    ThreadPoolJobFinished = 43,
    AllThreadPoolGroupJobsFinished = 44,
    RunTest = 45,
    StopTest = 46,
    TestEnded = 47,
    TestExceptionHandlerMainThread = 48,
    TestExceptionHandlerPoolThread = 49,
    WatchdogHeartbeat = 50,
    TestMessage = 51
};

// The number of message ids.
constexpr std::int32_t VxMessageIdCount = 52;

// The name of an id; the empty text for a value outside the table.
std::string_view getMessageIdName(std::int32_t id);
inline std::string_view getMessageIdName(VxMessageId id)
{
    return getMessageIdName(static_cast<std::int32_t>(id));
}

// "<" + the id's name + ">"; "<>" for a value outside the table.
std::string messageIdToText(std::int32_t id);
inline std::string messageIdToText(VxMessageId id)
{
    return messageIdToText(static_cast<std::int32_t>(id));
}
