/*
 * Switches the assertion mode for the length of a scope: the constructor records the mode in force
 * before it sets the requested one, and the destructor puts the recorded one back. Both log the
 * change before they make it. Nested changers must end in reverse order of creation, as scopes do,
 * or an outer mode comes back too early.
 */
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include "Infrastructure/Logging/VxLogging.h"

namespace VX::Util
{
namespace
{
void logModeChange(const char* prefix, VxAssertionMode mode)
{
    StringConcatCustom text;
    text.appendCString(prefix);
    text.append(getAssertionModeName(mode));
    logMessage(LogLevelInfo, VxLogCategory::General, text);
}
} // namespace

VxTemporaryAssertionModeChanger::VxTemporaryAssertionModeChanger(VxAssertionMode mode)
    : m_mode(mode)
    , m_previous_mode(VxAssertionControl::getAssertionMode())
{
    logModeChange("VxTemporaryAssertionModeChanger. Assert mode will be set to ", m_mode);
    // The changer is not meant for UserAction: nothing here registers the action it would need.
    if (m_mode == VxAssertionMode::UserAction)
        VxAssertionControl::breakIntoDebugger();
    VxAssertionControl::setAssertionMode(m_mode);
}

VxTemporaryAssertionModeChanger::~VxTemporaryAssertionModeChanger()
{
    logModeChange("VxTemporaryAssertionModeChanger. Assert mode will be restored to ", m_previous_mode);
    // The recorded mode is written back unconditionally, so a mode set by other code in the
    // meantime is lost.
    VxAssertionControl::setAssertionMode(m_previous_mode);
    if (m_mode != VxAssertionMode::UserAction)
        return;
    if (VxAssertionControl::getUserActionDepth() != m_user_action_depth)
        VxAssertionControl::breakIntoDebugger();
    if (VxAssertionControl::getUserActionDepth() > 1)
        VxAssertionControl::popUserAction();
}
} // namespace VX::Util
