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

void postTracksProcessingCancelledNow()
{
    std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent> event =
        StateMachine::createStateMachineEvent<Ostrel::Lib::StateMachine::VxEvent<8>>();
    std::unique_ptr<VxMessageBase> message(
        VxMessageHandler::createMessage<VxMessageStateMachineEvent>(std::move(event)));
    VxMessageHandler::postMessageSync(*message);
}

bool namesTrack(const Data::VxProjectData& data, const VxSideTrackIndex& pair)
{
    return pair.first >= 0 && pair.first < data.getSideCount() && pair.second >= 0 &&
           pair.second < data.getSideRefConst(pair.first).getTrackCount();
}

// The pairs that name a track of the project, each once, in the order first given.
SideTrackPairs existingTracksOnce(const Data::VxProjectData& data, const VxSideTrackIndexList& given)
{
    SideTrackPairs pairs;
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
    std::sort(touchedSides.rbegin(), touchedSides.rend());
    for (const int side : touchedSides)
        if (side < data.getSideCount() && data.getSideRefConst(side).getTrackCount() == 0)
            data.removeSide(side);
}

void bringCurrentSideIntoRange(const Data::VxProjectData& data, const VxProjectDataAccess& access)
{
    const int sideCount = data.getSideCount();
    if (access.getCurrentSideIndex() >= sideCount)
        access.setCurrentSideIndex(std::max(0, sideCount - 1));
}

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
} // namespace

VxTrackProcessing::VxTrackProcessing(VxProjectFileHandler* files)
    : m_files(files)
{
}

void VxTrackProcessing::runTrackChange(const VxSourceLocationInfo& location, const Change& change)
{
    bool finishPosted = false;
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        location,
        [&] {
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
    if (files.isEmpty())
    {
        postTracksProcessingFinished();
        return false;
    }
    VxAddFile adder(m_files);
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [&] {
            VxProjectDataLock lock(LockFlags::AccessWrite, VX_SOURCE_LOCATION());
            adder.addFiles(event);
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
        // Highest first and each once: removing one side then never shifts another one still to be removed.
        std::vector<int> sides;
        for (const int side : event->getSideIndices())
            if (side >= 0 && side < data.getSideCount())
                addOnce(sides, side);
        std::sort(sides.rbegin(), sides.rend());

        for (const int side : sides)
        {
            if (data.getSideCount() == 1)
            {
                // The last side stays, emptied, with its label and settings.
                data.getSideRef(0).removeAllTracks();
                bringCurrentSideIntoRange(data, access);
                return;
            }
            data.getSideRef(side).removeAllTracks();
            data.removeSide(side);
        }
        if (data.hasNoTracks())
            data.resetSides();
        bringCurrentSideIntoRange(data, access);
    });
}

void VxTrackProcessing::handleEventRemoveTracks(std::shared_ptr<VxEventRemoveTracks> event)
{
    runTrackChange(VX_SOURCE_LOCATION(), [&event](Data::VxProjectData& data, const VxProjectDataAccess& access) {
        // From the last track of the last side down, so that no removal shifts a track still to be removed.
        auto pairs = existingTracksOnce(data, event->getTracks());
        std::sort(pairs.rbegin(), pairs.rend());
        std::vector<int> touchedSides;
        for (const auto& pair : pairs)
        {
            data.getSideRef(pair.first).removeTrack(pair.second, true);
            addOnce(touchedSides, pair.first);
            logTrackChange("handleEventRemoveTracks. Side/Track:", pair);
        }
        removeSidesLeftEmpty(data, touchedSides);
        if (data.hasNoTracks())
            data.resetSides();
        bringCurrentSideIntoRange(data, access);
    });
}

void VxTrackProcessing::handleEventMoveTracks(std::shared_ptr<VxEventMoveTracks> event)
{
    runTrackChange(VX_SOURCE_LOCATION(), [&event](Data::VxProjectData& data, const VxProjectDataAccess& access) {
        const int targetSide = event->getDestinationSide();
        if (targetSide < 0 || targetSide >= data.getSideCount())
            return;
        const auto pairs = existingTracksOnce(data, event->getTracks());
        const int position =
            std::clamp(event->getDestinationPosition(), 0, data.getSideRefConst(targetSide).getTrackCount());
        const std::string target = " -> " + std::to_string(targetSide) + "/" + std::to_string(position);

        std::vector<int> touchedSides;
        for (const auto& pair : pairs)
        {
            addOnce(touchedSides, pair.first);
            logTrackChange("handleEventMoveTracks. Side/Track:", pair, target);
        }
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
