/*
 * Names VxMessage types for the application's messages by fixing id, payload type and flags at
 * compile time. Messages with data name a payload class or, for the two exception handler tests,
 * the parameter template holding one ErrorType; messages without data go through VxMessageEmpty.
 * The aliases follow the order of the ids in VxMessageId. Code that uses the same alias means the
 * same type, so a changed payload or flag here reaches all its users together. Related messages
 * can differ in shape: the layout and analysis settings messages carry a payload, while those for
 * application, effect and preview settings do not.
 */
#pragma once

// The message types of the application: each id with the payload and the flags it is used with. The
// payloads of the thread-pool messages (32, 33, 43, 44) and of ShowMessageBox (12, VxMessageShowMessageBox.h)
// have headers of their own.

#include "Infrastructure/Messaging/Payloads/VxMessagePayloadCloseDialog.h"
#include "Infrastructure/Messaging/Payloads/VxMessagePayloadCommandIdAndBool.h"
#include "Infrastructure/Messaging/Payloads/VxMessagePayloadCommandIdAndBoolList.h"
#include "Infrastructure/Messaging/Payloads/VxMessagePayloadErrorData.h"
#include "Infrastructure/Messaging/Payloads/VxMessagePayloadPresetChanged.h"
#include "Infrastructure/Messaging/Payloads/VxMessagePayloadRunLevel.h"
#include "Infrastructure/Messaging/Payloads/VxMessagePayloadSelectItem.h"
#include "Infrastructure/Messaging/Payloads/VxMessagePayloadSettingsChanged.h"
#include "Infrastructure/Messaging/Payloads/VxMessagePayloadShutDownApplicaton.h"
#include "Infrastructure/Messaging/Payloads/VxMessagePayloadStartTest.h"
#include "Infrastructure/Messaging/Payloads/VxMessagePayloadStateMachineEvent.h"
#include "Infrastructure/Messaging/VxMessage.h"

#include "ExceptionHandling/ErrorType.h"

// Shortens the declaration of a message without data: the payload is fixed to
// VxMessageEmptyPayload, and the id and flags stay open. The flags default to 0, so StopTest
// becomes a VxMessage with VxMessageFlags<0>, while TrackSelectionChanged passes 2 and gets
// VxMessageFlags<2>. The flags are a template argument and so part of the message type. Writing
// VxMessageEmpty with TrackSelectionChanged but without the 2 would still compile, yet name a
// different type from VxMessageTrackSelectionChanged, so code should use the named aliases below
// instead of spelling out this template.
template <VxMessageId Id, std::int32_t F = 0>
using VxMessageEmpty = VxMessage<Id, VxMessageEmptyPayload, VxMessageFlags<F>>;

using VxMessageStateMachineEvent = VxMessage<VxMessageId::StateMachineEvent, VxMessagePayloadStateMachineEvent, VxMessageFlags<0>>;
using VxMessageStateMachineEndOfNotificatons = VxMessageEmpty<VxMessageId::StateMachineEndOfNotificatons, 1>;
using VxMessageRunLevelChanged = VxMessage<VxMessageId::RunLevelChanged, VxMessagePayloadRunLevel, VxMessageFlags<1>>;
using VxMessageShutDownApplication =
    VxMessage<VxMessageId::ShutDownApplication, VxMessagePayloadShutDownApplicaton, VxMessageFlags<0>>;
using VxMessageApplicationIsShuttingDown = VxMessageEmpty<VxMessageId::ApplicationIsShuttingDown>;
using VxMessageErrorOccurred = VxMessage<VxMessageId::ErrorOccurred, VxMessagePayloadErrorData, VxMessageFlags<1>>;
using VxMessageClearingError = VxMessage<VxMessageId::ClearingError, VxMessagePayloadErrorData, VxMessageFlags<1>>;
using VxMessageTrackSelectionChanged = VxMessageEmpty<VxMessageId::TrackSelectionChanged, 2>;
using VxMessageTrackTitlesChanged = VxMessageEmpty<VxMessageId::TrackTitlesChanged>;
using VxMessageSelectItem = VxMessage<VxMessageId::SelectItem, VxMessagePayloadSelectItem, VxMessageFlags<0>>;
using VxMessageRemoveSelectedItems = VxMessageEmpty<VxMessageId::RemoveSelectedItems>;
using VxMessageApplicationSettingsChanged = VxMessageEmpty<VxMessageId::ApplicationSettingsChanged>;
using VxMessageEffectSettingsChanged = VxMessageEmpty<VxMessageId::EffectSettingsChanged>;
using VxMessageLayoutSettingsChanged =
    VxMessage<VxMessageId::LayoutSettingsChanged, VxMessagePayloadSettingsChanged, VxMessageFlags<0>>;
using VxMessageAnalysisSettingsChanged =
    VxMessage<VxMessageId::AnalysisSettingsChanged, VxMessagePayloadSettingsChanged, VxMessageFlags<0>>;
using VxMessagePreviewSettingsChanged = VxMessageEmpty<VxMessageId::PreviewSettingsChanged>;
using VxMessageProjectMetadataChanged = VxMessageEmpty<VxMessageId::ProjectMetadataChanged>;
using VxMessageProjectSampleRateChanged = VxMessageEmpty<VxMessageId::ProjectSampleRateChanged>;
using VxMessageProjectStateFlagsChanged = VxMessageEmpty<VxMessageId::ProjectStateFlagsChanged>;
using VxMessagePresetsChanged = VxMessage<VxMessageId::PresetsChanged, VxMessagePayloadPresetChanged, VxMessageFlags<0>>;
using VxMessageGrooveRenderingFinished = VxMessageEmpty<VxMessageId::GrooveRenderingFinished>;
using VxMessageCloseDialog = VxMessage<VxMessageId::CloseDialog, VxMessagePayloadCloseDialog, VxMessageFlags<0>>;
using VxMessageChangeCommandEnabled =
    VxMessage<VxMessageId::ChangeCommandEnabled, VxMessagePayloadCommandIdAndBool, VxMessageFlags<2>>;
using VxMessageChangeCommandTicked = VxMessage<VxMessageId::ChangeCommandTicked, VxMessagePayloadCommandIdAndBool, VxMessageFlags<2>>;
using VxMessageChangeCommandsEnabled =
    VxMessage<VxMessageId::ChangeCommandsEnabled, VxMessagePayloadCommandIdAndBoolList, VxMessageFlags<2>>;
using VxMessageChangeCommandsTicked =
    VxMessage<VxMessageId::ChangeCommandsTicked, VxMessagePayloadCommandIdAndBoolList, VxMessageFlags<2>>;
using VxMessagePauseAllCommands = VxMessageEmpty<VxMessageId::PauseAllCommands>;
using VxMessageResumeAllCommands = VxMessageEmpty<VxMessageId::ResumeAllCommands>;
using VxMessageAudioPlaybackPositionChanged = VxMessageEmpty<VxMessageId::AudioPlaybackPositionChanged>;
using VxMessageRunTest = VxMessage<VxMessageId::RunTest, VxMessagePayloadStartTest, VxMessageFlags<0>>;
using VxMessageStopTest = VxMessageEmpty<VxMessageId::StopTest>;
using VxMessageTestExceptionHandlerMainThread =
    VxMessage<VxMessageId::TestExceptionHandlerMainThread,
              VxMessagePayloadParameterTemplate<Ostrel::Lib::ExceptionHandling::ErrorType>, VxMessageFlags<0>>;
using VxMessageTestExceptionHandlerPoolThread =
    VxMessage<VxMessageId::TestExceptionHandlerPoolThread,
              VxMessagePayloadParameterTemplate<Ostrel::Lib::ExceptionHandling::ErrorType>, VxMessageFlags<0>>;
using VxMessageWatchdogHeartbeat = VxMessageEmpty<VxMessageId::WatchdogHeartbeat, 2>;
using VxMessageTestMessage = VxMessageEmpty<VxMessageId::TestMessage>;
