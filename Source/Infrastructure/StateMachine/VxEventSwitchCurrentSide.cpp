/*
 * Fixes the side index at construction and writes it as text: index 2 gives "Index:2".
 */
#include "Infrastructure/StateMachine/VxEventSwitchCurrentSide.h"

#include "Util/StringConcatCustom.h"

VxEventSwitchCurrentSide::VxEventSwitchCurrentSide(std::int32_t sideIndex)
    : m_side_index(sideIndex)
{
}

std::string VxEventSwitchCurrentSide::toString() const
{
    Ostrel::Lib::Util::StringConcatCustom text;
    text.appendCString("Index:");
    text.appendInt(m_side_index);
    return text.toStdString();
}
