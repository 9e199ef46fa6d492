/*
 * Takes over the track list by move; its text is empty when the list is.
 */
#include "Infrastructure/StateMachine/VxEventRemoveTracks.h"

VxEventRemoveTracks::VxEventRemoveTracks(VxSideTrackIndexList tracks)
    : m_tracks(std::move(tracks))
{
}

std::string VxEventRemoveTracks::toString() const
{
    Ostrel::Lib::Util::StringConcatCustom text;
    appendSideTrackIndices(text, m_tracks);
    return text.toStdString();
}
