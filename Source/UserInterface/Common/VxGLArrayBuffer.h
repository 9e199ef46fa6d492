#pragma once

#include <juce_opengl/juce_opengl.h>

#include <cstddef>

namespace VX::UI
{
// An OpenGL array buffer owned for the lifetime of this object: generated on construction, deleted on
// destruction. Render thread only, with the context that made it active.
class VxGLArrayBuffer
{
public:
    VxGLArrayBuffer();
    ~VxGLArrayBuffer();
    VxGLArrayBuffer(const VxGLArrayBuffer&) = delete;
    VxGLArrayBuffer& operator=(const VxGLArrayBuffer&) = delete;

    // Replaces the buffer's whole content; the array-buffer binding is left unbound.
    void upload(const void* data, std::size_t bytes);
    GLuint getName() const { return m_name; }

private:
    GLuint m_name = 0;
};
} // namespace VX::UI
