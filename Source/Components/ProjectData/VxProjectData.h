#pragma once

#include "Components/ProjectData/Metadata/VxProjectMetadata.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace VX::Config
{
class VxIConfigManager;
}

namespace VX::Data
{
using VxSideList = std::vector<VxSide>;
// A track addressed by (side index, track index), or a place on a side as (side index, position).
using VxSideTrackPosition = std::pair<int, int>;

// The content of one project: its metadata and its record sides, each holding its tracks. The side list is
// never empty and addSide keeps it within the configured maximum; sides added or left after a removal are
// labelled "A", "B", ... by position. Rearranging the lists moves sides and tracks by construction.
class VxProjectData
{
public:
    // Needs the configuration manager and the text translation registered.
    VxProjectData();

    VxSide& getSideRef(int index);
    const VxSide& getSideRefConst(int index) const;
    int getSideCount() const { return static_cast<int>(m_sides.size()); }
    VxSideList& getSides() { return m_sides; }
    const VxSideList& getSides() const { return m_sides; }
    VxProjectMetadata& getMetadata() { return m_metadata; }
    const VxProjectMetadata& getMetadata() const { return m_metadata; }

    // The most tracks a project holds, over all its sides: far more than any record has, and few enough that every
    // list of them opens, lays out and draws in moments. Adding files and reading projects keep to it.
    static constexpr int MaximumTrackCount = 1000;

    bool hasNoTracks() const;
    // The configured maximum number of sides; 0 without a configuration.
    static int getMaximumSideCount();
    int getTrackCount() const;

    // The label of the side at that position: "A", "B", ...
    static juce::String labelOfPosition(int index);

    // Appends a side while the list is below the maximum number of sides; answers the last side either way.
    VxSide& addSide();
    // Removes the side and relabels the others; keeps the last side.
    void removeSide(int index);
    void resetSides();
    // Default metadata (announced to nobody) and one empty side "A".
    void clear();

    // A move that would take the target side past VxSide::MaximumSampleCount raises the side-sample-count error
    // and changes nothing; so does moveTracksToSide.
    void moveTrack(int from_side_index, int from_track_index, int to_side_index, int to_track_index);
    // Moves the selected tracks, in selection order, as one block to a position of the target side; the position
    // counts among the target's tracks that stay where they are. A selection with a track twice or outside its
    // side, or a position outside the target side, throws a std::logic_error and changes nothing.
    void moveTracksToSide(const juce::Array<VxSideTrackPosition>& selection, VxSideTrackPosition target);

    // Whether a track of any side plays the master file.
    bool isMasterFilePlayed(const juce::String& masterFile) const;
    // The project owns the master files: tracks of several sides may play one file, so removals leave the files
    // and hand the names here once the tracks are gone. Each named file that no track of any side plays is
    // deleted from the working folder; one that is not there any more is passed over.
    void deleteMasterFilesNoLongerPlayed(const juce::StringArray& masterFiles) const;

private:
    Config::VxIConfigManager* m_config_manager;
    VX_DATA_CLASS_BEGIN(ItemGroupId::ProjectData);
    VxProjectMetadata m_metadata;
    VxSideList m_sides;
    VX_DATA_CLASS_END(ItemGroupId::ProjectData);
};
} // namespace VX::Data
