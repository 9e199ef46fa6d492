#include "UserInterface/Sections/AnalysisControl/VxAnalysisControlSection.h"

namespace VX::UI
{
VxAnalysisControlSection::VxAnalysisControlSection()
{
    setName("VxAnalysisControlSection");
}
} // namespace VX::UI
