#include "UserInterface/Sections/Record/RenderComponent.h"

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageId.h"
#include "Utilities/VxAssertUtils.h"

#include <cmath>
#include <cstddef>

namespace VX::UI
{
namespace
{
const char* const grooveVertexShader = "attribute vec4 position;\n"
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

const char* const grooveFragmentShader = "varying vec3 destinationColour;\n"
                                         "\n"
                                         "void main()\n"
                                         "{\n"
                                         "    gl_FragColor = vec4(destinationColour, 1.0);\n"
                                         "}\n";

// Column-major perspective of the box -165..165 mm in x and y, near 10, far 30.
const GLfloat grooveProjection[16] = {20.0f / 330.0f, 0, 0, 0, 0, 20.0f / 330.0f, 0, 0, 0, 0, -2.0f, -1.0f,
                                      0, 0, -30.0f, 0};
// The drawing surface z = 0 moved to the near distance.
const GLfloat grooveView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10.0f, 1};

constexpr double grooveTwoPi = 6.283185307179586;

double secondsPerRevolution(Data::VxPlaybackSpeed speed)
{
    return speed == Data::VxPlaybackSpeed::ThirtyThree ? 1.8 : 1.3333333333333333;
}

VxColourMap::RGB grooveColour(const VxColourMap& map, const Data::VxGrooveSummaryPoint& point,
                              Data::VxAnalysisParameter parameter)
{
    switch (parameter)
    {
    case Data::VxAnalysisParameter::Width:
        return map.getWidthColour(point.m_min_width);
    case Data::VxAnalysisParameter::Depth:
        return map.getDepthColour(point.m_max_depth);
    case Data::VxAnalysisParameter::Land:
        return map.getLandColour(point.m_min_land);
    case Data::VxAnalysisParameter::Velocity:
        return map.getVelocityColour(point.m_max_velocity);
    }
    VX_ASSERT(!"Undefined Analysis Parameter");
    return {0.0f, 0.0f, 0.0f};
}
} // namespace

struct RenderComponent::VertexBuffer
{
    VertexBuffer(juce::OpenGLContext& context, const juce::Array<Vertex>& vertices)
        : m_count(vertices.size()), m_context(context)
    {
        using namespace juce::gl;
        glGenBuffers(1, &m_buffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(static_cast<std::size_t>(m_count) * sizeof(Vertex)),
                     vertices.getRawDataPointer(), GL_STATIC_DRAW);
    }

    ~VertexBuffer() { juce::gl::glDeleteBuffers(1, &m_buffer); }

    GLuint m_buffer = 0;
    std::int32_t m_count;
    juce::OpenGLContext& m_context;
};

struct RenderComponent::Attributes
{
    explicit Attributes(juce::OpenGLShaderProgram& shader)
        : m_position(create(shader, "position")), m_source_colour(create(shader, "sourceColour"))
    {
    }

    void enable()
    {
        using namespace juce::gl;
        if (m_position != nullptr)
        {
            glVertexAttribPointer(m_position->attributeID, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
            glEnableVertexAttribArray(m_position->attributeID);
        }
        if (m_source_colour != nullptr)
        {
            glVertexAttribPointer(m_source_colour->attributeID, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<GLvoid*>(sizeof(float) * 2));
            glEnableVertexAttribArray(m_source_colour->attributeID);
        }
    }

    void disable()
    {
        using namespace juce::gl;
        if (m_position != nullptr)
            glDisableVertexAttribArray(m_position->attributeID);
        if (m_source_colour != nullptr)
            glDisableVertexAttribArray(m_source_colour->attributeID);
    }

    static std::unique_ptr<juce::OpenGLShaderProgram::Attribute> create(juce::OpenGLShaderProgram& shader,
                                                                        const char* name)
    {
        if (juce::gl::glGetAttribLocation(shader.getProgramID(), name) < 0)
            return nullptr;
        return std::make_unique<juce::OpenGLShaderProgram::Attribute>(shader, name);
    }

    std::unique_ptr<juce::OpenGLShaderProgram::Attribute> m_position;
    std::unique_ptr<juce::OpenGLShaderProgram::Attribute> m_source_colour;
};

struct RenderComponent::Uniforms
{
    explicit Uniforms(juce::OpenGLShaderProgram& shader)
        : m_projection_matrix(create(shader, "projectionMatrix")), m_view_matrix(create(shader, "viewMatrix"))
    {
    }

    static std::unique_ptr<juce::OpenGLShaderProgram::Uniform> create(juce::OpenGLShaderProgram& shader,
                                                                      const char* name)
    {
        if (juce::gl::glGetUniformLocation(shader.getProgramID(), name) < 0)
            return nullptr;
        return std::make_unique<juce::OpenGLShaderProgram::Uniform>(shader, name);
    }

    std::unique_ptr<juce::OpenGLShaderProgram::Uniform> m_projection_matrix;
    std::unique_ptr<juce::OpenGLShaderProgram::Uniform> m_view_matrix;
};

RenderComponent::RenderComponent()
{
    setName("RenderComponent");
    m_context.setMultisamplingEnabled(false);
    m_context.setRenderer(this);
    m_context.attachTo(*this);
}

RenderComponent::~RenderComponent()
{
    m_context.detach();
}

void RenderComponent::loadData(Data::VxAnalysisParameter parameter)
{
    using namespace ProjectHandling;
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(AccessType::Read))
        return;
    // Built before the project settings could be reached (as a member of the main window): build the maps now.
    if (m_colour_map.getWidthMap().empty())
        m_colour_map.generateMaps();
    const auto access = lock.getAccess();
    const auto& summary = access.getCurrentSide().getGrooveSummary();
    const int count = static_cast<int>(summary.size());
    const auto speed = access.getProjectSettings().m_layout.m_record.m_playback_speed.get();
    const double step = grooveTwoPi / secondsPerRevolution(speed) * 0.001;

    if (m_vertices.size() != count)
        m_vertices.resize(count);
    for (int i = 0; i < count; ++i)
    {
        const auto& point = summary[static_cast<std::size_t>(i)];
        const double angle = std::fmod(i * step, grooveTwoPi);
        const double radius = point.m_mean_radius;
        const auto colour = grooveColour(m_colour_map, point, parameter);
        m_vertices.getReference(i) = {{static_cast<float>(std::cos(angle) * radius),
                                       static_cast<float>(std::sin(angle) * radius)},
                                      {colour.red, colour.green, colour.blue}};
    }
}

void RenderComponent::setRenderTarget(juce::Image* target, int width, int height)
{
    m_render_target = target;
    m_target_width = width;
    m_target_height = height;
    m_context.triggerRepaint();
}

void RenderComponent::createShaders()
{
    auto shader = std::make_unique<juce::OpenGLShaderProgram>(m_context);
    const bool vertexAdded =
        shader->addVertexShader(juce::OpenGLHelpers::translateVertexShaderToV3(grooveVertexShader));
    const bool fragmentAdded =
        shader->addFragmentShader(juce::OpenGLHelpers::translateFragmentShaderToV3(grooveFragmentShader));
    const bool linked = shader->link();
    if (!(vertexAdded && fragmentAdded && linked))
        return;

    m_vertex_buffer.reset();
    m_attributes.reset();
    m_uniforms.reset();
    m_shader = std::move(shader);
    m_shader->use();
    m_attributes = std::make_unique<Attributes>(*m_shader);
    m_uniforms = std::make_unique<Uniforms>(*m_shader);
}

void RenderComponent::newOpenGLContextCreated()
{
    createShaders();
    if (!m_vertices.isEmpty())
        m_vertex_buffer = std::make_unique<VertexBuffer>(m_context, m_vertices);
}

void RenderComponent::renderOpenGL()
{
    VX_ASSERT(juce::OpenGLHelpers::isContextActive());
    if (m_render_target == nullptr)
        return;

    m_vertex_buffer = std::make_unique<VertexBuffer>(m_context, m_vertices);
    const auto scale = static_cast<float>(m_context.getRenderingScale());
    const int width = juce::roundToInt(static_cast<float>(m_target_width) * scale);
    const int height = juce::roundToInt(static_cast<float>(m_target_height) * scale);
    if (width <= 0 || height <= 0)
    {
        // Nothing to draw into: the record section keeps no stale picture of another size.
        *m_render_target = juce::Image();
        VxMessageHandler::postEmptyMessageAsync<VxMessageId::GrooveRenderingFinished, 0>();
        return;
    }

    juce::Image frame(juce::OpenGLImageType().create(juce::Image::ARGB, width, height, true));
    if (auto* frameBuffer = juce::OpenGLImageType::getFrameBufferFrom(frame); frameBuffer != nullptr)
    {
        juce::gl::glBindFramebuffer(juce::gl::GL_FRAMEBUFFER, frameBuffer->getFrameBufferID());
        if (m_shader != nullptr)
            drawVertices(width, height);
        juce::gl::glBindFramebuffer(juce::gl::GL_FRAMEBUFFER, 0);
    }
    handOver(juce::SoftwareImageType().convert(frame), width, height);
    VxMessageHandler::postEmptyMessageAsync<VxMessageId::GrooveRenderingFinished, 0>();
}

void RenderComponent::drawVertices(int width, int height)
{
    using namespace juce::gl;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    glLineWidth(2.0f);
    m_shader->use();
    if (m_uniforms->m_projection_matrix != nullptr)
        m_uniforms->m_projection_matrix->setMatrix4(grooveProjection, 1, GL_FALSE);
    if (m_uniforms->m_view_matrix != nullptr)
        m_uniforms->m_view_matrix->setMatrix4(grooveView, 1, GL_FALSE);

    glBindBuffer(GL_ARRAY_BUFFER, m_vertex_buffer->m_buffer);
    m_attributes->enable();
    glDrawArrays(GL_LINE_STRIP, 0, m_vertex_buffer->m_count);
    m_attributes->disable();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void RenderComponent::handOver(const juce::Image& picture, int width, int height)
{
    *m_render_target = juce::Image(juce::Image::ARGB, width, height, true, juce::NativeImageType());
    juce::Graphics g(*m_render_target);
    if (!g.isClipEmpty())
        g.drawImageTransformed(picture, juce::AffineTransform());
}

void RenderComponent::openGLContextClosing()
{
    m_shader.reset();
    m_attributes.reset();
    m_uniforms.reset();
    m_vertex_buffer.reset();
}
} // namespace VX::UI
