#pragma once

#include "Infrastructure/StateMachine/VxEventAddTracks.h"
#include "Infrastructure/StateMachine/VxEventMoveTracks.h"
#include "Infrastructure/StateMachine/VxEventRemoveSides.h"
#include "Infrastructure/StateMachine/VxEventRemoveTracks.h"
#include "StateMachine/VxEvent.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <functional>
#include <memory>

class VxProjectFileHandler;

namespace VX::Data
{
class VxProjectData;
}

namespace VX::ProjectHandling
{
class VxProjectDataAccess;

// Carries out the track events of the processing state machine on its thread: adding audio files, adding a
// side, removing sides, removing tracks and moving tracks. Thumbnail jobs are held back and the project data
// is write-locked while a change runs. Every entry point ends by posting TracksProcessingDidFinish, also when
// the change failed; only adding files posts TracksProcessingDidCancel instead, when a file could not be added.
// Indices that name no side or track are skipped, so a stale selection never reaches the data model. Removals
// leave the master files to the project, which deletes those that no track of any side plays any more.
class VxTrackProcessing
{
public:
    explicit VxTrackProcessing(VxProjectFileHandler* files);

    // Whether at least one track was added, also when a later file stopped the adding.
    bool handleEventAddFiles(std::shared_ptr<VxEventAddTracks> event);
    void handleEventAddSide(std::shared_ptr<Ostrel::Lib::StateMachine::VxEvent<3>> event);
    void handleEventRemoveSides(std::shared_ptr<VxEventRemoveSides> event);
    void handleEventRemoveTracks(std::shared_ptr<VxEventRemoveTracks> event);
    void handleEventMoveTracks(std::shared_ptr<VxEventMoveTracks> event);

private:
    using Change = std::function<void(Data::VxProjectData&, const VxProjectDataAccess&)>;
    // The frame every entry point but adding files shares: job lock, write lock, change, finish.
    static void runTrackChange(const VxSourceLocationInfo& location, const Change& change);

    VxProjectFileHandler* m_files;
};
} // namespace VX::ProjectHandling
