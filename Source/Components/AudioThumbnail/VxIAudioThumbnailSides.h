#pragma once

namespace VX::Data
{
class VxSide;
}

namespace VX::Waveform
{
// Where the thumbnails find the project's current side. Asked on the message thread while the caller
// holds the project data for reading; the side must stay in place while its thumbnail jobs run.
class VxIAudioThumbnailSides
{
public:
    virtual ~VxIAudioThumbnailSides() = default;

    virtual int getCurrentSideIndex() const = 0;
    virtual const Data::VxSide& getCurrentSide() const = 0;
};
} // namespace VX::Waveform
