#pragma once

namespace Quorvin::Test
{
// A test process is no standalone JUCE application, so JUCE leaves Xlib's default error handler in place, and
// that ends the process on the first error: a window on a display without a window manager sets window-manager
// properties whose atoms do not exist there. While an instance lives, X errors are ignored as JUCE's own
// handler ignores them in the application.
class QuietX11Errors
{
public:
    QuietX11Errors();
    ~QuietX11Errors();

    QuietX11Errors(const QuietX11Errors&) = delete;
    QuietX11Errors& operator=(const QuietX11Errors&) = delete;

private:
    void* m_previous;
};
} // namespace Quorvin::Test
