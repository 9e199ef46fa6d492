#include "Infrastructure/StateMachine/VxEventRemoveSides.h"

#include "Util/StringConcatCustom.h"

VxEventRemoveSides::VxEventRemoveSides(juce::Array<int> sideIndices)
    : m_side_indices(std::move(sideIndices))
{
}

std::string VxEventRemoveSides::toString() const
{
    Ostrel::Lib::Util::StringConcatCustom text;
    for (const int side : m_side_indices)
    {
        text.appendCString("Side:");
        text.appendInt(side);
    }
    return text.toStdString();
}
