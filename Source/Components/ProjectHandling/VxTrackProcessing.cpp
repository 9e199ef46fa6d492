/*
 * Applies edits to the project's sides and tracks in answer to state machine events and tells the
 * machine when each is over. Apart from adding files, the handlers pass their edit as a lambda to
 * runTrackChange, which holds the locks around it and posts the finish. The removing and moving
 * edits first reduce the event's indices to existing ones without duplicates, then change the
 * data, and last bring the current side index back into range. Indices shift with removals, so the
 * helpers work from the highest index down or find sides again by id.
 */
#include "Components/ProjectHandling/VxTrackProcessing.h"

#include "Components/FileHandlers/VxProjectFileHandler.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxAddFile.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "Infrastructure/ThreadPool/VxThreadPoolJobLock.h"
#include "Utilities/VxUuid.h"

#include <algorithm>
#include <string>
#include <vector>

namespace VX::ProjectHandling
{
namespace
{
using SideTrackPairs = std::vector<VxSideTrackIndex>;

void postTracksProcessingFinished()
{
    StateMachine::sendStateMachineEvent<Ostrel::Lib::StateMachine::VxEvent<7>>();
}

// The cancel travels as a message through postMessageSync, whereas the finish goes straight to
// sendStateMachineEvent.
void postTracksProcessingCancelledNow()
{
    std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent> event =
        StateMachine::createStateMachineEvent<Ostrel::Lib::StateMachine::VxEvent<8>>();
    std::unique_ptr<VxMessageBase> message(
        VxMessageHandler::createMessage<VxMessageStateMachineEvent>(std::move(event)));
    VxMessageHandler::postMessageSync(*message);
}

// The side is checked before its track count is read, so getSideRefConst is not called with an
// index out of range. On a side with three tracks, 0 to 2 pass and 3 does not.
bool namesTrack(const Data::VxProjectData& data, const VxSideTrackIndex& pair)
{
    return pair.first >= 0 && pair.first < data.getSideCount() && pair.second >= 0 &&
           pair.second < data.getSideRefConst(pair.first).getTrackCount();
}

// The pairs that name a track of the project, each once, in the order first given.
SideTrackPairs existingTracksOnce(const Data::VxProjectData& data, const VxSideTrackIndexList& given)
{
    SideTrackPairs pairs;
    // In a project with one side of two tracks, the list 0/1, 9/0, 0/1 comes out as just 0/1.
    for (const auto& pair : given)
        if (namesTrack(data, pair) && std::find(pairs.begin(), pairs.end(), pair) == pairs.end())
            pairs.push_back(pair);
    return pairs;
}

void addOnce(std::vector<int>& sides, int side)
{
    if (std::find(sides.begin(), sides.end(), side) == sides.end())
        sides.push_back(side);
}

// From the highest index down, so that each removal leaves the indices still to come valid.
void removeSidesLeftEmpty(Data::VxProjectData& data, std::vector<int> touchedSides)
{
    // Sorting through reverse iterators gives descending order: 0, 2, 1 becomes 2, 1, 0.
    std::sort(touchedSides.rbegin(), touchedSides.rend());
    // Looks only at the sides the caller touched, so a side that was already empty before the
    // change stays.
    for (const int side : touchedSides)
        if (side < data.getSideCount() && data.getSideRefConst(side).getTrackCount() == 0)
            data.removeSide(side);
}

// The tail lets a move add its target, as in "Side/Track:0/2 -> 1/3"; a removal leaves it out.
void logTrackChange(const char* heading, const VxSideTrackIndex& pair, const std::string& tail = {})
{
    StringConcatCustom line;
    line.appendCString(heading);
    line.append(std::to_string(pair.first));
    line.appendCString("/");
    line.append(std::to_string(pair.second));
    line.append(tail);
    logMessage(LogLevelDebug, VxLogCategory::General, line);
}

// Answers -1 when no side has the id, which the caller must test before using the result as an
// index.
int sideIndexOf(const Data::VxProjectData& data, const Util::VxUuid& id)
{
    for (int side = 0; side < data.getSideCount(); ++side)
        if (data.getSideRefConst(side).getId() == id)
            return side;
    return -1;
}

juce::StringArray masterFilesOf(const Data::VxSide& side)
{
    juce::StringArray names;
    for (const auto& track : side.getTracks())
        names.add(track.getMasterFilePath());
    return names;
}

// From the last track of the last side down, so that no removal shifts a track still to be removed; then the
// sides left without a track. Answers the master files of the removed tracks, which stay in the working folder
// until the project has decided which of them no track plays any more.
juce::StringArray removeTracksAndSidesLeftEmpty(Data::VxProjectData& data, SideTrackPairs pairs)
{
    // The side decides before the track, so 0/1, 1/0, 0/3 is worked through as 1/0, 0/3, 0/1.
    std::sort(pairs.rbegin(), pairs.rend());
    juce::StringArray removedMasters;
    std::vector<int> touchedSides;
    for (const auto& pair : pairs)
    {
        auto& side = data.getSideRef(pair.first);
        // The path has to be read before removeTrack, since afterwards the index names another
        // track or none.
        removedMasters.add(side.getTrackRefConst(pair.second).getMasterFilePath());
        side.removeTrack(pair.second);
        addOnce(touchedSides, pair.first);
        logTrackChange("handleEventRemoveTracks. Side/Track:", pair);
    }
    removeSidesLeftEmpty(data, touchedSides);
    return removedMasters;
}

// With two sides left, a current index of 2 becomes 1; with no sides at all, std::max gives 0
// instead of -1. An index still in range is left alone, even if it now names a different side.
void bringCurrentSideIntoRange(const Data::VxProjectData& data, const VxProjectDataAccess& access)
{
    const int sideCount = data.getSideCount();
    if (access.getCurrentSideIndex() >= sideCount)
        access.setCurrentSideIndex(std::max(0, sideCount - 1));
}
} // namespace

VxTrackProcessing::VxTrackProcessing(VxProjectFileHandler* files)
    : m_files(files)
{
}

void VxTrackProcessing::runTrackChange(const VxSourceLocationInfo& location, const Change& change)
{
    // Set only after the finish was posted, so an exception from the locks, the change or the
    // posting itself leaves it false and the finish is posted at the end instead.
    bool finishPosted = false;
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        location,
        [&] {
            // Taken before the data lock and, as locals are destroyed in reverse order, released
            // after it, so jobs of both kinds are held back for the whole time the data is locked.
            const ThreadPool::VxThreadPoolJobLock jobLock(
                ThreadPool::VxThreadPoolJobLock::CancelAndWait,
                {ThreadPool::PreviewThumbnailGeneration, ThreadPool::MasterThumbnailGeneration}, location);
            VxProjectDataLock lock(LockFlags::AccessWrite, location);
            const auto access = lock.getAccess();
            change(access.getProjectData(), access);
            postTracksProcessingFinished();
            finishPosted = true;
        },
        ErrorHandling::defaultCatchFunction, ErrorHandling::defaultFinallyInvocationData);
    // A change that failed has been reported; the machine still has to leave TracksProcessing.
    if (!finishPosted)
        postTracksProcessingFinished();
}

bool VxTrackProcessing::handleEventAddFiles(std::shared_ptr<VxEventAddTracks> event)
{
    const auto& files = event->getFiles();
    // Nothing to add still counts as a finished run, so that the machine gets its event.
    if (files.isEmpty())
    {
        postTracksProcessingFinished();
        return false;
    }
    // Lives outside the guarded block so that its count can be read after a failure: if two tracks
    // went in before an exception, the answer is still true.
    VxAddFile adder(m_files);
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [&] {
            // Runs before the write lock is taken, so the project data is not locked meanwhile.
            adder.askAboutMarkers(event);
            VxProjectDataLock lock(LockFlags::AccessWrite, VX_SOURCE_LOCATION());
            adder.addFiles(event);
            // Written under the same lock as the adding. The working directory changes only once
            // the writing has gone through without an exception.
            m_files->writeProjectFile(lock.getAccess());
            files.getFirst().getParentDirectory().setAsCurrentWorkingDirectory();
            postTracksProcessingFinished();
        },
        [](ErrorHandling::CatchData&) { postTracksProcessingCancelledNow(); },
        ErrorHandling::defaultFinallyInvocationData);
    return adder.getAddedTrackCount() > 0;
}

void VxTrackProcessing::handleEventAddSide(std::shared_ptr<Ostrel::Lib::StateMachine::VxEvent<3>>)
{
    runTrackChange(VX_SOURCE_LOCATION(), [](Data::VxProjectData& data, const VxProjectDataAccess&) { data.addSide(); });
}

void VxTrackProcessing::handleEventRemoveSides(std::shared_ptr<VxEventRemoveSides> event)
{
    runTrackChange(VX_SOURCE_LOCATION(), [&event](Data::VxProjectData& data, const VxProjectDataAccess& access) {
        // Named by identity before anything changes: removing the tracks of the same selection, and each
        // side, renumbers the sides still to come.
        std::vector<int> sideIndices;
        for (const int side : event->getSideIndices())
            if (side >= 0 && side < data.getSideCount())
                addOnce(sideIndices, side);
        std::sort(sideIndices.rbegin(), sideIndices.rend());
        std::vector<Util::VxUuid> sides;
        for (const int side : sideIndices)
            sides.push_back(data.getSideRefConst(side).getId());

        SideTrackPairs tracks;
        // Tracks on a selected side are left out, because that side is dealt with as a whole
        // below. Removing them here could delete the side as empty before the rule for the last
        // side is applied.
        for (const auto& pair : existingTracksOnce(data, event->getTracks()))
            if (std::find(sideIndices.begin(), sideIndices.end(), pair.first) == sideIndices.end())
                tracks.push_back(pair);
        auto removedMasters = removeTracksAndSidesLeftEmpty(data, tracks);

        bool lastSideEmptied = false;
        for (const auto& id : sides)
        {
            const int side = sideIndexOf(data, id);
            if (side < 0)
                continue;
            // Collected before the tracks are cleared, as the paths are gone from the side
            // afterwards.
            removedMasters.addArray(masterFilesOf(data.getSideRefConst(side)));
            // The ids run from the highest index down, so with all of three sides selected, 2 and
            // 1 are removed and side 0 is the one that stays.
            if (data.getSideCount() == 1)
            {
                // The last side stays, emptied, with its label and settings.
                data.getSideRef(0).removeAllTracks();
                lastSideEmptied = true;
                break;
            }
            data.getSideRef(side).removeAllTracks();
            data.removeSide(side);
        }
        // Applies when the sides left over were not selected but hold no tracks. A side emptied
        // just above is exempt, since a reset would undo the keeping of its label and settings.
        if (!lastSideEmptied && data.hasNoTracks())
            data.resetSides();
        bringCurrentSideIntoRange(data, access);
        // Comes last, when the removed tracks are out of the data and no longer count as playing
        // their files.
        data.deleteMasterFilesNoLongerPlayed(removedMasters);
    });
}

void VxTrackProcessing::handleEventRemoveTracks(std::shared_ptr<VxEventRemoveTracks> event)
{
    runTrackChange(VX_SOURCE_LOCATION(), [&event](Data::VxProjectData& data, const VxProjectDataAccess& access) {
        const auto removedMasters = removeTracksAndSidesLeftEmpty(data, existingTracksOnce(data, event->getTracks()));
        // The reset comes before the range check, so the current index is measured against the
        // sides that exist in the end.
        if (data.hasNoTracks())
            data.resetSides();
        bringCurrentSideIntoRange(data, access);
        data.deleteMasterFilesNoLongerPlayed(removedMasters);
    });
}

void VxTrackProcessing::handleEventMoveTracks(std::shared_ptr<VxEventMoveTracks> event)
{
    runTrackChange(VX_SOURCE_LOCATION(), [&event](Data::VxProjectData& data, const VxProjectDataAccess& access) {
        const int targetSide = event->getDestinationSide();
        // A target that does not exist turns the move into no change at all; runTrackChange still
        // posts the finish.
        if (targetSide < 0 || targetSide >= data.getSideCount())
            return;
        const auto pairs = existingTracksOnce(data, event->getTracks());
        // With three tracks on the target side, 9 becomes 3, the place behind the last track, and
        // -1 becomes 0.
        const int position =
            std::clamp(event->getDestinationPosition(), 0, data.getSideRefConst(targetSide).getTrackCount());
        const std::string target = " -> " + std::to_string(targetSide) + "/" + std::to_string(position);

        // Only the sides the tracks come from can be emptied by the move, so just these are
        // checked afterwards.
        std::vector<int> touchedSides;
        for (const auto& pair : pairs)
        {
            addOnce(touchedSides, pair.first);
            logTrackChange("handleEventMoveTracks. Side/Track:", pair, target);
        }
        // Without a valid pair neither call is made and no side counts as touched, so the sides
        // stay as they are. Several pairs are handed over in the order the event gave them.
        if (pairs.size() == 1)
            data.moveTrack(pairs.front().first, pairs.front().second, targetSide, position);
        else if (pairs.size() > 1)
            data.moveTracksToSide(juce::Array<Data::VxSideTrackPosition>(pairs.data(), static_cast<int>(pairs.size())),
                                  {targetSide, position});
        // Moving never leaves the project without tracks, so the sides are not reset here.
        removeSidesLeftEmpty(data, touchedSides);
        bringCurrentSideIntoRange(data, access);
    });
}
} // namespace VX::ProjectHandling
