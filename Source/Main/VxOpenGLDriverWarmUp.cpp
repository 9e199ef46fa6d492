// Compiled on its own (not batched): the X headers define macros such as None, Status and Bool.
#include "Main/VxOpenGLDriverWarmUp.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace VX::Main
{
VxOpenGLDriverWarmUp::VxOpenGLDriverWarmUp(std::function<void()> whenLoaded)
{
    // Xlib must know that several threads use it before any of them makes a call; JUCE makes the same
    // call, and a second one is harmless.
    if (XInitThreads() == 0)
    {
        whenLoaded();
        return;
    }
    m_thread = std::thread([this, whenLoaded = std::move(whenLoaded)] {
        ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
            VX_SOURCE_LOCATION(), [this] { loadDriver(); }, ErrorHandling::defaultCatchFunction,
            ErrorHandling::defaultFinallyInvocationData);
        whenLoaded();
    });
}

VxOpenGLDriverWarmUp::~VxOpenGLDriverWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_display != nullptr)
        XCloseDisplay(static_cast<Display*>(m_display));
}

// Choosing a frame-buffer configuration is the first call that needs the driver: the GL dispatch library
// loads the vendor's library for the screen, which loads the driver.
void VxOpenGLDriverWarmUp::loadDriver()
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    m_display = display;
    const int attributes[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, None};
    int count = 0;
    if (auto* configurations = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count))
        XFree(configurations);
}
} // namespace VX::Main
