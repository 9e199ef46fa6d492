#include "UserInterface/Sections/Status/VxStatusSection.h"

namespace VX::UI
{
VxStatusSection::VxStatusSection()
{
    setName("VxStatusSection");
}
} // namespace VX::UI
