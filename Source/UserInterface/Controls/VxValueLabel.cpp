#include "UserInterface/Controls/VxValueLabel.h"

namespace VX::UI
{
VxValueLabel::VxValueLabel() : juce::Label({}, {})
{
}
} // namespace VX::UI
