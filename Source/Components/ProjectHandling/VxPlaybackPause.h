#pragma once

#include "Components/AudioController/VxAudioRenderingPause.h"

namespace VX::ProjectHandling
{
// Stops playback and keeps it from reading the project data while the returned pause lives; code that
// changes sides, tracks, the current side or groove data holds one for as long as the change lasts. Without
// an audio controller there is nothing to stop and the pause holds nothing.
[[nodiscard]] Audio::VxAudioRenderingPause pausePlaybackForDataChange();
} // namespace VX::ProjectHandling
