/*
 * Builds and drives the OpenGL program that draws lines from vertices carrying their own colour.
 * build compiles and links the two shaders and finds the handles of their inputs. Each frame then
 * starts with beginFrame, which sets the drawing state and loads the matrices through use, and
 * enableAttributes describes the vertex layout before the draw calls. Null handles are skipped, so
 * these methods do no harm before a build or after release.
 */
#include "UserInterface/Common/VxColouredLineProgram.h"

namespace VX::UI
{
namespace
{
// position is a vec4 fed with two floats; OpenGL fills in z = 0 and w = 1 before the matrices
// apply.
const char* const colouredLineVertexShader = "attribute vec4 position;\n"
                                             "attribute vec3 sourceColour;\n"
                                             "\n"
                                             "uniform mat4 projectionMatrix;\n"
                                             "uniform mat4 viewMatrix;\n"
                                             "\n"
                                             "varying vec3 destinationColour;\n"
                                             "\n"
                                             "void main()\n"
                                             "{\n"
                                             "    destinationColour = sourceColour;\n"
                                             "    gl_Position = projectionMatrix * viewMatrix * position;\n"
                                             "}\n";

const char* const colouredLineFragmentShader = "varying vec3 destinationColour;\n"
                                               "\n"
                                               "void main()\n"
                                               "{\n"
                                               "    gl_FragColor = vec4(destinationColour, 1.0);\n"
                                               "}\n";

// Five floats of 4 bytes make 20 bytes from one vertex to the next: x and y in bytes 0 to 7, the
// colour in 8 to 19.
constexpr GLsizei colouredLineStride = 5 * sizeof(float);

// A name the linker dropped as unused leaves its handle null.
std::unique_ptr<juce::OpenGLShaderProgram::Attribute> colouredLineAttribute(juce::OpenGLShaderProgram& shader,
                                                                            const char* name)
{
    // A negative location means that the linked program has no active attribute of this name.
    if (juce::gl::glGetAttribLocation(shader.getProgramID(), name) < 0)
        return nullptr;
    return std::make_unique<juce::OpenGLShaderProgram::Attribute>(shader, name);
}

std::unique_ptr<juce::OpenGLShaderProgram::Uniform> colouredLineUniform(juce::OpenGLShaderProgram& shader,
                                                                        const char* name)
{
    if (juce::gl::glGetUniformLocation(shader.getProgramID(), name) < 0)
        return nullptr;
    return std::make_unique<juce::OpenGLShaderProgram::Uniform>(shader, name);
}
} // namespace

bool VxColouredLineProgram::build(juce::OpenGLContext& context)
{
    auto shader = std::make_unique<juce::OpenGLShaderProgram>(context);
    const bool vertexAdded =
        shader->addVertexShader(juce::OpenGLHelpers::translateVertexShaderToV3(colouredLineVertexShader));
    const bool fragmentAdded =
        shader->addFragmentShader(juce::OpenGLHelpers::translateFragmentShaderToV3(colouredLineFragmentShader));
    const bool linked = shader->link();
    if (!(vertexAdded && fragmentAdded && linked))
        return false;

    // Reached only after a successful link: until here the new shader is a local, so a failed
    // build leaves the old program and its handles untouched.
    release();
    m_shader = std::move(shader);
    m_shader->use();
    m_position = colouredLineAttribute(*m_shader, "position");
    m_source_colour = colouredLineAttribute(*m_shader, "sourceColour");
    m_projection_matrix = colouredLineUniform(*m_shader, "projectionMatrix");
    m_view_matrix = colouredLineUniform(*m_shader, "viewMatrix");
    return true;
}

void VxColouredLineProgram::release()
{
    // The handles hold locations that belong to this one program, so they are dropped together
    // with it.
    m_position.reset();
    m_source_colour.reset();
    m_projection_matrix.reset();
    m_view_matrix.reset();
    m_shader.reset();
}

void VxColouredLineProgram::use(const GLfloat* projection, const GLfloat* view)
{
    if (m_shader == nullptr)
        return;
    // Uniforms are set on the current program, so this must come before the matrices.
    m_shader->use();
    if (m_projection_matrix != nullptr)
        m_projection_matrix->setMatrix4(projection, 1, juce::gl::GL_FALSE);
    if (m_view_matrix != nullptr)
        m_view_matrix->setMatrix4(view, 1, juce::gl::GL_FALSE);
}

void VxColouredLineProgram::beginFrame(int viewportWidth, int viewportHeight, float lineWidth,
                                       const GLfloat* projection, const GLfloat* view)
{
    using namespace juce::gl;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, viewportWidth, viewportHeight);
    glLineWidth(lineWidth);
    // Without a built program this returns at once, with the state above already changed.
    use(projection, view);
}

void VxColouredLineProgram::enableAttributes()
{
    using namespace juce::gl;
    if (m_position != nullptr)
    {
        // The pointer refers to the array buffer bound at this moment, so the buffer must be bound
        // first; the last argument is then an offset into it, not an address.
        glVertexAttribPointer(m_position->attributeID, 2, GL_FLOAT, GL_FALSE, colouredLineStride, nullptr);
        glEnableVertexAttribArray(m_position->attributeID);
    }
    if (m_source_colour != nullptr)
    {
        // The offset skips x and y, two floats or 8 bytes.
        glVertexAttribPointer(m_source_colour->attributeID, 3, GL_FLOAT, GL_FALSE, colouredLineStride,
                              reinterpret_cast<GLvoid*>(sizeof(float) * 2));
        glEnableVertexAttribArray(m_source_colour->attributeID);
    }
}

void VxColouredLineProgram::disableAttributes()
{
    // An array left enabled would stay so for later drawing in the same context.
    if (m_position != nullptr)
        juce::gl::glDisableVertexAttribArray(m_position->attributeID);
    if (m_source_colour != nullptr)
        juce::gl::glDisableVertexAttribArray(m_source_colour->attributeID);
}
} // namespace VX::UI
