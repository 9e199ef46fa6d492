#pragma once

namespace Quorvin::Test
{
// A test process is no standalone JUCE application, so Xlib's default error handler stays in place and ends
// the process on the first error: a window on a display without a window manager sets properties whose atoms
// do not exist there. While an instance lives, X errors are ignored as JUCE's own handler ignores them.
class ScopeQuietX11Errors
{
public:
    ScopeQuietX11Errors();
    ~ScopeQuietX11Errors();

    ScopeQuietX11Errors(const ScopeQuietX11Errors&) = delete;
    ScopeQuietX11Errors& operator=(const ScopeQuietX11Errors&) = delete;

private:
    void* m_previous;
};
} // namespace Quorvin::Test
