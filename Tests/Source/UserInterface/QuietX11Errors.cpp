/*
 * Puts a handler that does nothing in place of Xlib's process-wide error handler for an object's
 * lifetime, then restores the previous one.
 */
#include "UserInterface/QuietX11Errors.h"

#include <X11/Xlib.h>

namespace Quorvin::Test
{
namespace
{
int ignoreX11Error(Display*, XErrorEvent*)
{
    // Xlib ignores this value; returning at all is what keeps the process running.
    return 0;
}
} // namespace

QuietX11Errors::QuietX11Errors() : m_previous(reinterpret_cast<void*>(XSetErrorHandler(ignoreX11Error)))
{
}

QuietX11Errors::~QuietX11Errors()
{
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previous));
}
} // namespace Quorvin::Test
