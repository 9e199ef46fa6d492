#include "UserInterface/Sections/Record/VxSideInfoLabel.h"

namespace VX::UI
{
VxSideInfoLabel::VxSideInfoLabel()
{
    setName("VxSideInfoLabel");
}
} // namespace VX::UI
