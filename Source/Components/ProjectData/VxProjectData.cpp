/*
 * Holds a project's sides, adds, removes and relabels them, and moves tracks within and between
 * them. Removing a side or reordering tracks by sort key builds a new list by move construction
 * instead of assigning elements. A move to another side checks the capacity first, then adds to
 * the target and removes from the source last, so a refused move leaves the tracks where they
 * were. Master files are deleted only when no track on any side names them any more.
 */
#include "Components/ProjectData/VxProjectData.h"

#include "Components/ProjectHandling/VxIProjectHandler.h"
#include "Infrastructure/ConfigManagement/VxConfigItemId.h"
#include "Infrastructure/ConfigManagement/VxConfigItemRegistry.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ConfigManagement/VxIConfigManager.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <stdexcept>

namespace VX::Data
{
namespace
{
int configuredMaximumSideCount()
{
    using MaxSideCountItem = Config::VxConfigItemTypeOf<Config::VxConfigItemId::MaxSideCount>::type;
    const auto* item = Config::getConfigItem<MaxSideCountItem>(Config::VxConfigItemId::MaxSideCount);
    VX_ASSERT(item != nullptr);
    return item != nullptr ? item->get() : 0;
}

// The side list without the side at index, moved by construction.
VxSideList sidesWithout(VxSideList& sides, int index)
{
    VxSideList remaining;
    // The list must not be empty, or size() - 1 would wrap around. Erasing in place would
    // move-assign the sides behind the gap, and assigning a VxProjectDataType item sends a
    // notification, which constructing one does not.
    remaining.reserve(sides.size() - 1);
    for (int position = 0; position < static_cast<int>(sides.size()); ++position)
        if (position != index)
            remaining.push_back(std::move(sides[static_cast<std::size_t>(position)]));
    return remaining;
}

// Orders a side's tracks by their sort keys, moving them by construction.
void orderTracksBySortKey(VxTrackList& tracks)
{
    // Positions are sorted in place of the tracks, so no track is assigned during the sort. Keys
    // 2, 0, 1 give the order 1, 2, 0; equal keys keep their present order.
    std::vector<std::size_t> order(tracks.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&tracks](std::size_t left, std::size_t right) {
        return tracks[left].m_sort_key < tracks[right].m_sort_key;
    });
    VxTrackList sorted;
    sorted.reserve(tracks.size());
    for (const auto index : order)
        sorted.push_back(std::move(tracks[index]));
    tracks = std::move(sorted);
}

// A selection naming a track twice or outside its side, or a position outside the target side, would move some
// tracks and then fail half-way; it is refused before anything changes.
void checkTrackSelection(const VxSideList& sides, const juce::Array<VxSideTrackPosition>& selection,
                         VxSideTrackPosition target)
{
    // A negative side index becomes a huge number in the cast, so at() throws for it too.
    const auto& targetSide = sides.at(static_cast<std::size_t>(target.first));
    if (target.second < 0 || target.second > targetSide.getTrackCount())
        throw std::out_of_range("VxProjectData::moveTracksToSide: target position outside the side");
    std::set<VxSideTrackPosition> seen;
    for (const auto& entry : selection)
    {
        if (entry.first < 0 || entry.first >= static_cast<int>(sides.size()) || entry.second < 0
            || entry.second >= sides[static_cast<std::size_t>(entry.first)].getTrackCount())
            throw std::out_of_range("VxProjectData::moveTracksToSide: selected track outside the sides");
        if (!seen.insert(entry).second)
            throw std::invalid_argument("VxProjectData::moveTracksToSide: a track is selected twice");
    }
}

// Raises the side-sample-count error naming the target side unless it can take the samples; answers whether it
// can, so that the caller also stops while the error handler does not throw.
bool targetSideTakes(const VxSourceLocationInfo& location, const VxSide& target, std::int64_t sampleCount)
{
    const bool fits = target.canTakeSamples(sampleCount);
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Project::SideSampleCountExceeded> verifier(
        location, fits, target.getLabel().toStdString());
    return fits;
}
} // namespace

VxProjectData::VxProjectData()
    : m_config_manager(InterfaceManager::getTypedInterface<Config::VxIConfigManager>()),
      m_sides(1)
{
}

VxSide& VxProjectData::getSideRef(int index)
{
    VX_ASSERT(index < static_cast<int>(m_sides.size()));
    return m_sides.at(static_cast<std::size_t>(index));
}

const VxSide& VxProjectData::getSideRefConst(int index) const
{
    VX_ASSERT(index < static_cast<int>(m_sides.size()));
    return m_sides.at(static_cast<std::size_t>(index));
}

bool VxProjectData::hasNoTracks() const
{
    return std::all_of(m_sides.begin(), m_sides.end(), [](const VxSide& side) { return side.getTrackCount() == 0; });
}

int VxProjectData::getMaximumSideCount()
{
    return configuredMaximumSideCount();
}

juce::String VxProjectData::labelOfPosition(int index)
{
    return juce::String::charToString(static_cast<juce::juce_wchar>('A' + index));
}

int VxProjectData::getTrackCount() const
{
    int count = 0;
    for (const auto& side : m_sides)
        count += side.getTrackCount();
    return count;
}

VxSide& VxProjectData::addSide()
{
    // At the maximum nothing is added and the existing last side is returned, so a caller can tell
    // the difference only by the side count.
    if (getSideCount() < getMaximumSideCount())
    {
        m_sides.emplace_back();
        m_sides.back().setLabel(labelOfPosition(getSideCount() - 1));
    }
    return m_sides.back();
}

void VxProjectData::removeSide(int index)
{
    VX_ASSERT(index < static_cast<int>(m_sides.size()));
    if (m_sides.size() < 2)
        return;
    (void)m_sides.at(static_cast<std::size_t>(index)); // an index outside the list fails here, before any change
    m_sides = sidesWithout(m_sides, index);
    // All labels are set anew: when B is removed from A, B, C, the former C becomes B.
    for (int position = 0; position < getSideCount(); ++position)
        m_sides[static_cast<std::size_t>(position)].setLabel(labelOfPosition(position));
}

void VxProjectData::resetSides()
{
    m_sides.clear();
    m_sides.emplace_back();
}

void VxProjectData::clear()
{
    m_metadata.assign(VxProjectMetadata(), true);
    // addSide also sets a label, whereas resetSides leaves its new side as constructed.
    m_sides.clear();
    addSide();
}

void VxProjectData::moveTrack(int from_side_index, int from_track_index, int to_side_index, int to_track_index)
{
    VX_ASSERT(from_side_index < static_cast<int>(m_sides.size()));
    VX_ASSERT(to_side_index < static_cast<int>(m_sides.size()));
    VX_ASSERT(from_track_index < m_sides.at(from_side_index).getTrackCount());

    auto& source = getSideRef(from_side_index);
    auto& target = getSideRef(to_side_index);
    if (from_side_index == to_side_index)
    {
        source.moveTrack(from_track_index, to_track_index);
        return;
    }
    // This refers into the source side, so the track may be removed there only after the target
    // has received it.
    const auto& track = source.getTrackRef(from_track_index);
    if (!targetSideTakes(VX_SOURCE_LOCATION(), target, track.getSampleCount()))
        return;
    if (to_track_index < target.getTrackCount())
        target.insertTrack(to_track_index, track);
    else
        target.addTrack(track);
    source.removeTrack(from_track_index);
}

// Places the selected tracks as one block, in selection order, in front of the track that stood at
// the target position. Tracks from other sides are first appended to the target side, so that the
// rest is a reordering within one side, done through sort keys.
void VxProjectData::moveTracksToSide(const juce::Array<VxSideTrackPosition>& selection, VxSideTrackPosition target)
{
    checkTrackSelection(m_sides, selection, target);
    const auto [targetIndex, position] = target;
    std::vector<VxSideTrackPosition> working(selection.begin(), selection.end());
    auto& targetSide = m_sides.at(static_cast<std::size_t>(targetIndex));

    std::int64_t arriving = 0;
    for (const auto& [side, track] : working)
        if (side != targetIndex)
            arriving += m_sides[static_cast<std::size_t>(side)].getTrackRefConst(track).getSampleCount();
    if (!targetSideTakes(VX_SOURCE_LOCATION(), targetSide, arriving))
        return;

    for (auto& entry : working)
        if (entry.first != targetIndex)
        {
            targetSide.addTrack(m_sides.at(static_cast<std::size_t>(entry.first)).getTrackRefConst(entry.second));
            // The entry now names the track's new place, which relies on addTrack appending at the
            // end.
            entry = {targetIndex, targetSide.getTrackCount() - 1};
        }

    // Built from the selection, as working no longer knows the source places. Going from the
    // highest index down keeps the lower ones valid: of tracks 1 and 3 on a side, 3 goes first.
    std::vector<VxSideTrackPosition> removals(selection.begin(), selection.end());
    std::stable_sort(removals.begin(), removals.end(),
                     [](const auto& left, const auto& right) { return left.second > right.second; });
    for (const auto& [side, track] : removals)
        if (side != targetIndex)
            m_sides.at(static_cast<std::size_t>(side)).removeTrack(track);

    std::vector<int> permutation(static_cast<std::size_t>(targetSide.getTrackCount()));
    std::iota(permutation.begin(), permutation.end(), 0);
    // Taken before working is sorted, because the block keeps the order of the selection.
    std::vector<int> block;
    for (const auto& entry : working)
        block.push_back(entry.second);

    std::stable_sort(working.begin(), working.end(),
                     [](const auto& left, const auto& right) { return left.second > right.second; });
    // Selected indices leave the permutation highest first, so each still sits at its own
    // position, and each one below the target position pulls the insertion point back by one.
    // Example: four tracks, one more arriving as index 4, and block 4, 0 aimed at position 2.
    // Erasing 4 leaves 0, 1, 2, 3; erasing 0 leaves 1, 2, 3 and moves the insertion point to 1;
    // the result is 1, 4, 0, 2, 3.
    int insertion = position;
    for (const auto& entry : working)
    {
        permutation.erase(permutation.begin() + entry.second);
        if (entry.second < position)
            --insertion;
    }
    permutation.insert(permutation.begin() + insertion, block.begin(), block.end());

    auto& tracks = targetSide.getTracks();
    // permutation[order] is the present index of the track that ends up at order, so in the
    // example track 1 gets key 0 and track 4 gets key 1.
    for (std::size_t order = 0; order < permutation.size(); ++order)
        tracks[static_cast<std::size_t>(permutation[order])].m_sort_key = static_cast<int>(order);
    orderTracksBySortKey(tracks);
}

bool VxProjectData::isMasterFilePlayed(const juce::String& masterFile) const
{
    return std::any_of(m_sides.begin(), m_sides.end(), [&masterFile](const VxSide& side) {
        return std::any_of(side.getTracks().begin(), side.getTracks().end(),
                           [&masterFile](const VxTrack& track) { return track.getMasterFilePath() == masterFile; });
    });
}

// Call it after the tracks have been removed or changed, as a file still named by a track is kept.
// A name given twice is collected once.
void VxProjectData::deleteMasterFilesNoLongerPlayed(const juce::StringArray& masterFiles) const
{
    auto* projectHandler = InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectHandler>();
    juce::StringArray unplayed;
    for (const auto& masterFile : masterFiles)
        if (!isMasterFilePlayed(masterFile))
            unplayed.addIfNotAlreadyThere(masterFile);
    for (const auto& masterFile : unplayed)
        if (projectHandler->hasFile(masterFile))
            projectHandler->deleteFile(masterFile);
}
} // namespace VX::Data
