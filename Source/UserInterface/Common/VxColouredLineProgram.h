#pragma once

#include "UserInterface/Common/VxGLArrayBuffer.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>

namespace VX::UI
{
// The shader program both OpenGL views draw with: vertices of five packed floats (x, y, red, green, blue)
// transformed by a projection and a view matrix, each fragment in its vertex colour. Render thread only.
class VxColouredLineProgram
{
public:
    // Compiles and links a new program for the active context. On failure the previous program, if any,
    // stays in use and false is returned.
    bool build(juce::OpenGLContext& context);
    void release();
    bool isBuilt() const { return m_shader != nullptr; }

    // Makes the program current and loads the matrices the program declares.
    void use(const GLfloat* projection, const GLfloat* view);
    // Points the attributes at the bound array buffer of packed vertices.
    void enableAttributes();
    void disableAttributes();

    // The state every frame of both views starts from: blending by source alpha, the viewport in pixels and
    // the line width, then this program with the two matrices.
    void beginFrame(int viewportWidth, int viewportHeight, float lineWidth, const GLfloat* projection,
                    const GLfloat* view);
    // Runs the draw calls with the buffer bound and the attributes pointed at it; unbinds afterwards.
    template <typename DrawCalls>
    void drawFrom(const VxGLArrayBuffer& buffer, DrawCalls&& drawCalls)
    {
        juce::gl::glBindBuffer(juce::gl::GL_ARRAY_BUFFER, buffer.getName());
        enableAttributes();
        drawCalls();
        disableAttributes();
        juce::gl::glBindBuffer(juce::gl::GL_ARRAY_BUFFER, 0);
    }

private:
    std::unique_ptr<juce::OpenGLShaderProgram> m_shader;
    std::unique_ptr<juce::OpenGLShaderProgram::Attribute> m_position;
    std::unique_ptr<juce::OpenGLShaderProgram::Attribute> m_source_colour;
    std::unique_ptr<juce::OpenGLShaderProgram::Uniform> m_projection_matrix;
    std::unique_ptr<juce::OpenGLShaderProgram::Uniform> m_view_matrix;
};
} // namespace VX::UI
