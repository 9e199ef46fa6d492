#pragma once

#include "Infrastructure/StateMachine/VxSideTrackIndex.h"
#include "StateMachine/VxEvent.h"

#include <cstdint>
#include <string>

// Moves tracks to a position of a side.
class VxEventMoveTracks : public Ostrel::Lib::StateMachine::VxEvent<6>
{
public:
    VxEventMoveTracks(VxSideTrackIndexList tracks, std::int32_t destinationSide, std::int32_t destinationPosition);

    const VxSideTrackIndexList& getTracks() const { return m_tracks; }
    std::int32_t getDestinationSide() const { return m_destination_side; }
    std::int32_t getDestinationPosition() const { return m_destination_position; }
    // The tracks as "Side/Track:" + side + "/" + track, then " --> " + side + "/" + position.
    std::string toString() const override;

private:
    const VxSideTrackIndexList m_tracks;
    const std::int32_t m_destination_side;
    const std::int32_t m_destination_position;
};
