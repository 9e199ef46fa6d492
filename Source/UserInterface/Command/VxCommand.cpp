/*
 * Builds a command and runs its action through the functor base class.
 */
#include "UserInterface/Command/VxCommand.h"

#include "Infrastructure/Logging/VxLogging.h"

#include <utility>

namespace VX::UI
{
VxCommand::VxCommand(VxCommandIdentifier id, juce::String name, std::uint64_t key, std::function<void()> action)
    : VxFunctor(std::move(action))
    , m_id(id)
    , m_name(std::move(name))
    , m_key(key)
{
}

void VxCommand::execute()
{
    // The line is written before the enabled check, so a disabled command still leaves a log
    // entry.
    StringConcatCustom line;
    line.appendCString("Executing command ");
    line.append(getEnumValueName(m_id));
    logMessage(LogLevelDebug, VxLogCategory::Commanding, line);
    if (m_enabled)
        VxFunctor::execute();
}
} // namespace VX::UI
