/*
 * Keeps the source of the groove request and turns it into text through a name table that
 * getSourceName also offers on its own.
 */
#include "Infrastructure/StateMachine/VxEventGenerateGroove.h"

#include "Util/NameTable.h"
#include "Util/StringConcatCustom.h"

#include <array>

namespace
{
// Indexed by the enum's value, so the order must follow SourceOfGenerateGroove.
constexpr std::array<std::string_view, 2> sourceNames = {"UserInitiated", "LoadProject"};
}

VxEventGenerateGroove::VxEventGenerateGroove(SourceOfGenerateGroove source)
    : m_source(source)
{
}

std::string VxEventGenerateGroove::toString() const
{
    Ostrel::Lib::Util::StringConcatCustom text;
    text.appendCString("SourceOfGenerateGroove:");
    text.append(getSourceName(m_source));
    return text.toStdString();
}

std::string_view VxEventGenerateGroove::getSourceName(SourceOfGenerateGroove source)
{
    return Ostrel::Lib::Util::nameFromTable(sourceNames, source);
}
