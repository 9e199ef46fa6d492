/*
 * Wraps one GL buffer name, whose contents each upload replaces through a temporary binding.
 */
#include "UserInterface/Common/VxGLArrayBuffer.h"

namespace VX::UI
{
VxGLArrayBuffer::VxGLArrayBuffer()
{
    juce::gl::glGenBuffers(1, &m_name);
}

VxGLArrayBuffer::~VxGLArrayBuffer()
{
    juce::gl::glDeleteBuffers(1, &m_name);
}

void VxGLArrayBuffer::upload(const void* data, std::size_t bytes)
{
    using namespace juce::gl;
    glBindBuffer(GL_ARRAY_BUFFER, m_name);
    // Allocates new storage on each call, so the size may differ between uploads.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
} // namespace VX::UI
