#pragma once

#include "Components/AudioThumbnail/VxIAudioThumbnailSides.h"

namespace VX::UI
{
// The project's current side for the waveform's thumbnails; asked while the caller holds the project data.
class VxWaveformThumbnailSides : public Waveform::VxIAudioThumbnailSides
{
public:
    int getCurrentSideIndex() const override;
    const Data::VxSide& getCurrentSide() const override;
};
} // namespace VX::UI
