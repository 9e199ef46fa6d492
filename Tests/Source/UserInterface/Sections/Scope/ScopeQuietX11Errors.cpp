/*
 * Silences X errors for an object's lifetime by swapping Xlib's process-wide handler.
 */
#include "UserInterface/Sections/Scope/ScopeQuietX11Errors.h"

#include <X11/Xlib.h>

namespace Quorvin::Test
{
namespace
{
int scopeIgnoreX11Error(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

ScopeQuietX11Errors::ScopeQuietX11Errors()
    : m_previous(reinterpret_cast<void*>(XSetErrorHandler(scopeIgnoreX11Error)))
{
}

ScopeQuietX11Errors::~ScopeQuietX11Errors()
{
    // The handler is global, so nested instances must end in reverse order of creation.
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previous));
}
} // namespace Quorvin::Test
