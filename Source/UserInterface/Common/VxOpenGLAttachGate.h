#pragma once

#include <juce_opengl/juce_opengl.h>

namespace VX::UI
{
// Holds back the OpenGL views' contexts while the application starts. The first context of the process loads
// the system's OpenGL driver, which under a software renderer takes longer than the rest of the start-up; made
// while the main window first shows, it held the message thread until the driver had loaded. While the gate is
// held, a view's context is attached once the gate opens (the start-up opens it when the driver has loaded on a
// thread of its own); otherwise at once. Open unless a start-up holds it. Message thread only.
class VxOpenGLAttachGate
{
public:
    static void hold();
    // Attaches the contexts that waited, for the views that still exist.
    static void open();
    static bool isHeld();

    // Attaches the context to the view now, or once the gate opens if the view still exists then.
    static void attach(juce::OpenGLContext& context, juce::Component& view);
};
} // namespace VX::UI
