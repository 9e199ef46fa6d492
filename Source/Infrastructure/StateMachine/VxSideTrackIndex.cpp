/*
 * One spelling for the events that carry tracks; an empty list leaves the text as it was.
 */
#include "Infrastructure/StateMachine/VxSideTrackIndex.h"

void appendSideTrackIndices(Ostrel::Lib::Util::StringConcatCustom& text, const VxSideTrackIndexList& tracks)
{
    for (const auto& [side, track] : tracks)
    {
        text.appendCString("Side/Track:");
        text.appendInt(side);
        text.appendChar('/');
        text.appendInt(track);
    }
}
