#include "UserInterface/Sections/Analysis/VxAnalysisSection.h"

namespace VX::UI
{
VxAnalysisSection::VxAnalysisSection()
{
    setName("VxAnalysisSection");
}
} // namespace VX::UI
