#include "UserInterface/Sections/Waveform/VxWaveformSection.h"

namespace VX::UI
{
VxWaveformSection::VxWaveformSection()
{
    setName("VxWaveformSection");
}

void VxWaveformSection::updatePlayheadPosition()
{
    repaint();
}
} // namespace VX::UI
