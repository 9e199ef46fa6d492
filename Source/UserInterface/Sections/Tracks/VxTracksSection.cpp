#include "UserInterface/Sections/Tracks/VxTracksSection.h"

namespace VX::UI
{
VxTracksSection::VxTracksSection()
{
    setName("VxTracksSection");
}
} // namespace VX::UI
