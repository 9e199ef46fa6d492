#pragma once

#include "Infrastructure/StateMachine/VxSideTrackIndex.h"
#include "StateMachine/VxEvent.h"

#include <juce_core/juce_core.h>

#include <string>

// Removes sides, and with them the tracks of other sides selected for the same removal: one event, so that
// the sides removed are the ones named however removing those tracks renumbers the sides.
class VxEventRemoveSides : public Ostrel::Lib::StateMachine::VxEvent<4>
{
public:
    explicit VxEventRemoveSides(juce::Array<int> sideIndices, VxSideTrackIndexList tracks = {});

    const juce::Array<int>& getSideIndices() const { return m_side_indices; }
    const VxSideTrackIndexList& getTracks() const { return m_tracks; }
    // "Side:" + index for each side, nothing between two sides; then the tracks as RemoveTracks gives them.
    std::string toString() const override;

private:
    const juce::Array<int> m_side_indices;
    const VxSideTrackIndexList m_tracks;
};
