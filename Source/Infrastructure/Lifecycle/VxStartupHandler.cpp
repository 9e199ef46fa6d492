/*
 * Holds the start-up state in one atomic and logs each advance; check and store are separate
 * steps, so only one thread may advance the state.
 */
#include "Infrastructure/Lifecycle/VxStartupHandler.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxSourceLocationInfo.h"

namespace VX::Lifecycle
{
VxStartupHandler& VxStartupHandler::getInstance()
{
    static VxStartupHandler instance;
    return instance;
}

void VxStartupHandler::setStartupState(VxStartupState startup_state)
{
    // An equal state counts as passed too: at InterfacesCreated (4) the check accepts only states
    // from 5 up.
    VX_PRECONDITION(!isStatePassed(startup_state));
    m_startup_state = startup_state;

    StringConcatCustom text;
    text.appendCString("Current startup state : ");
    text.append(getStartupStateName(startup_state));
    logMessage(LogLevelInfo, VxLogCategory::General, text);
}

VxStartupState VxStartupHandler::getStartupState() const
{
    return m_startup_state;
}

bool VxStartupHandler::isStatePassed(VxStartupState startupState) const
{
    return static_cast<std::int32_t>(m_startup_state.load()) >= static_cast<std::int32_t>(startupState);
}
} // namespace VX::Lifecycle
