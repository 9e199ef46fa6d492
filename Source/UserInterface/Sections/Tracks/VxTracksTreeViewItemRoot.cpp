/*
 * Forms the top of the tracks tree, which draws the column headers and owns the side rows. The
 * side rows are built once, in the constructor, under a read lock. If the lock is busy or no side
 * has a track, there are no side rows and paintItem leaves the header blank.
 */
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemRoot.h"

#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemSide.h"

#include <algorithm>

namespace VX::UI
{
VxTracksTreeViewItemRoot::VxTracksTreeViewItemRoot(bool readOnly) : VxTracksTreeViewItemBase(-1, -1, -1, readOnly)
{
    addSideRows();
    setOpen(true);
}

VxTracksTreeViewItemRoot::~VxTracksTreeViewItemRoot()
{
    // Deletes the child rows while this row is still a complete object, before the base
    // destructors run.
    clearSubItems();
}

void VxTracksTreeViewItemRoot::addSideRows()
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return;
    const auto access = lock.getAccess();
    auto& sides = access.getProjectData().getSides();
    const bool anyTracks =
        std::any_of(sides.begin(), sides.end(), [](const Data::VxSide& side) { return side.getTrackCount() > 0; });
    if (!anyTracks)
        return;
    const int currentSide = access.getCurrentSideIndex();
    const int sideCount = static_cast<int>(sides.size());
    // A side is marked as current only when there are several; with a single side the mark would
    // tell nothing.
    for (int index = 0; index < sideCount; ++index)
        addSubItem(new VxTracksTreeViewItemSide(sides[static_cast<std::size_t>(index)], index, isReadOnly(),
                                                sideCount > 1 && index == currentSide));
}

void VxTracksTreeViewItemRoot::itemOpennessChanged(bool isNowOpen)
{
    // Reopens a row that was closed; the call with true that follows does nothing, so this ends
    // there.
    if (!isNowOpen)
        setOpen(true);
}

std::vector<std::pair<juce::Identifier, int>> VxTracksTreeViewItemRoot::getHeaderColumns(int rowWidth)
{
    // The first two columns are fixed and the rest keep their distance from the right edge: a
    // width of 500 puts them at 292, 322, 372 and 440.
    return {{"TextIdMainTracksSectionTableHeaderNumber", 13},
            {"TextIdMainTracksSectionTableHeaderTitle", 34},
            {"TextIdMainTracksSectionTableHeaderGain", rowWidth - 208},
            {"TextIdMainTracksSectionTableHeaderEffects", rowWidth - 178},
            {"TextIdMainTracksSectionTableHeaderStart", rowWidth - 128},
            {"TextIdMainTracksSectionTableHeaderDuration", rowWidth - 60}};
}

void VxTracksTreeViewItemRoot::paintItem(juce::Graphics& g, int width, int height)
{
    if (getNumSubItems() == 0)
        return;
    g.setColour(m_style->getColour(Style::VxColourId::RowBackground));
    g.fillRect(1, 1, width - 2, height - 2);
    g.setFont(m_style->getFont(Style::VxFontId::SmallAlt));
    g.setColour(m_style->getColour(Style::VxColourId::Text));
    for (const auto& [textId, x] : getHeaderColumns(width))
        g.drawSingleLineText(Resources::translateText(textId), x, height - 5, juce::Justification::left);
}
} // namespace VX::UI
