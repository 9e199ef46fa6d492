/*
 * Takes over the track list by move, keeps the destination beside it and writes both as text.
 */
#include "Infrastructure/StateMachine/VxEventMoveTracks.h"

VxEventMoveTracks::VxEventMoveTracks(VxSideTrackIndexList tracks, std::int32_t destinationSide,
                                     std::int32_t destinationPosition)
    : m_tracks(std::move(tracks))
    , m_destination_side(destinationSide)
    , m_destination_position(destinationPosition)
{
}

std::string VxEventMoveTracks::toString() const
{
    Ostrel::Lib::Util::StringConcatCustom text;
    // Track 2 of side 0 going to side 1, position 3 gives "Side/Track:0/2 --> 1/3".
    appendSideTrackIndices(text, m_tracks);
    text.appendCString(" --> ");
    text.appendInt(m_destination_side);
    text.appendChar('/');
    text.appendInt(m_destination_position);
    return text.toStdString();
}
