/*
 * Posts a selection message for the track, waits for its delivery, then sends the remove event
 * with the same side and track index and checks that the project counts as unsaved.
 */
#include "Test/AutomatedTest/TestCommands/VxTestCommandDeleteTrack.h"

#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/Utilities/VxTestVerify.h"

namespace VX::Test::AutomatedTest
{
void VxTestCommandDeleteTrack::execute(int sideIndex, int trackIndex)
{
    auto& helper = getHelper();
    const auto selectId = VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageSelectItem>(UI::TrackSectionItemType::Track, sideIndex, trackIndex));
    // The message is posted asynchronously; without this wait the remove event could overtake it
    // and run before the track is selected.
    helper.waitForMessageDelivered(static_cast<int>(selectId));
    if (!helper.sendEventAndWaitForEnd<VxEventRemoveTracks>(StateMachineClient::EventId::RemoveTracks,
                                                            VxSideTrackIndexList{VxSideTrackIndex{sideIndex, trackIndex}}))
        return;
    Util::VxTestVerify::verify(!helper.isProjectSaved(), "project unsaved after deleting a track");
}
} // namespace VX::Test::AutomatedTest
