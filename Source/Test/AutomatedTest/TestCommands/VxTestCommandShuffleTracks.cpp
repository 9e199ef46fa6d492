/*
 * Waits for side 0 to hold the whole project, then sends one move event per track counted there.
 * Each move takes the track at index 0 of side 0, while the target side advances by one and wraps
 * round.
 */
#include "Test/AutomatedTest/TestCommands/VxTestCommandShuffleTracks.h"

#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace VX::Test::AutomatedTest
{
namespace
{
constexpr int shuffleStartPollMs = 500;
} // namespace

void VxTestCommandShuffleTracks::execute()
{
    auto& helper = getHelper();
    // The moves start once side 0 holds every track; the wait is bounded like the other state waits.
    int waitedMs = 0;
    while (helper.getNumFiles(0) < helper.getNumFilesOfAllSides() && waitedMs < helper.getWaitBudget())
    {
        juce::Thread::sleep(shuffleStartPollMs);
        waitedMs += shuffleStartPollMs;
    }
    // Fixed before the first move, because the moves themselves change the number of files on side
    // 0.
    const int count = helper.getNumFiles(0);
    int side = std::rand();
    for (int move = 0; move < count; ++move)
    {
        const int sides = helper.getNumSides();
        if (sides <= 0)
            return;
        // With 4 sides and a random start of 10 the targets are 3, 0, 1, 2 and so on. Taking the
        // remainder before adding 1 keeps a large random value from overflowing.
        side = (side % sides + 1) % sides;
        const int tracksOnSide = helper.getNumFiles(side);
        // An empty side takes the track at position 0; a remainder by zero would be undefined.
        const int position = tracksOnSide >= 1 ? std::rand() % tracksOnSide : 0;
        if (!helper.sendEventAndWaitForEnd<VxEventMoveTracks>(StateMachineClient::EventId::MoveTracks,
                                                              VxSideTrackIndexList{VxSideTrackIndex{0, 0}}, side, position))
            return;
    }
}
} // namespace VX::Test::AutomatedTest
