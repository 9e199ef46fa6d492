#pragma once

// The channels that playback renders, meters and runs its effect chains on: left and right.
struct VxStereoBuffer
{
    static constexpr int ChannelCount = 2;
};
