/*
 * Carries the tracks to remove under event id 5; the list is const, so it stays unchanged while
 * the event is shared.
 */
#pragma once

#include "Infrastructure/StateMachine/VxSideTrackIndex.h"
#include "StateMachine/VxEvent.h"

#include <string>

// Removes tracks.
class VxEventRemoveTracks : public Ostrel::Lib::StateMachine::VxEvent<5>
{
public:
    explicit VxEventRemoveTracks(VxSideTrackIndexList tracks);

    const VxSideTrackIndexList& getTracks() const { return m_tracks; }
    // "Side/Track:" + side + "/" + track for each track.
    std::string toString() const override;

private:
    const VxSideTrackIndexList m_tracks;
};
