#pragma once

#include "Util/StringConcatCustom.h"

#include <juce_core/juce_core.h>

#include <utility>

// A track named by the index of its side and its index within that side.
using VxSideTrackIndex = std::pair<int, int>;
using VxSideTrackIndexList = juce::Array<VxSideTrackIndex>;

// Appends "Side/Track:" + side + "/" + track for each track, nothing between two tracks.
void appendSideTrackIndices(Ostrel::Lib::Util::StringConcatCustom& text, const VxSideTrackIndexList& tracks);
