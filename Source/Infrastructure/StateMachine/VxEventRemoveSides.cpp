/*
 * Holds sides and separately chosen tracks, and writes the sides first.
 */
#include "Infrastructure/StateMachine/VxEventRemoveSides.h"

#include "Util/StringConcatCustom.h"

VxEventRemoveSides::VxEventRemoveSides(juce::Array<int> sideIndices, VxSideTrackIndexList tracks)
    : m_side_indices(std::move(sideIndices)),
      m_tracks(std::move(tracks))
{
}

std::string VxEventRemoveSides::toString() const
{
    Ostrel::Lib::Util::StringConcatCustom text;
    for (const int side : m_side_indices)
    {
        text.appendCString("Side:");
        text.appendInt(side);
    }
    // Sides 1 and 2 with track 0 of side 3 give "Side:1Side:2Side/Track:3/0".
    appendSideTrackIndices(text, m_tracks);
    return text.toStdString();
}
