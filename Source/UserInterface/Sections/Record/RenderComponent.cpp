/*
 * Turns the groove summary of the current side into coloured vertices and renders them into an
 * image owned by the caller. loadData fills m_vertices and m_severities, and setRenderTarget
 * stores the destination and asks for a frame, so loading comes first. renderOpenGL then thins the
 * vertices to the pixel grid, draws them into an off-screen frame buffer, copies the result to the
 * target and posts GrooveRenderingFinished. m_vertices_changed links loading and drawing: a load
 * or a drop sets it, and the next frame that rebuilds the vertex buffer clears it.
 */
#include "UserInterface/Sections/Record/RenderComponent.h"

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageId.h"
#include "UserInterface/Common/VxGLArrayBuffer.h"
#include "UserInterface/Common/VxOpenGLAttachGate.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace VX::UI
{
namespace
{
// Column-major perspective of the box -165..165 mm in x and y, near 10, far 30.
const GLfloat grooveProjection[16] = {20.0f / 330.0f, 0, 0, 0, 0, 20.0f / 330.0f, 0, 0, 0, 0, -2.0f, -1.0f,
                                      0, 0, -30.0f, 0};
// The drawing surface z = 0 moved to the near distance.
const GLfloat grooveView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10.0f, 1};

constexpr double grooveTwoPi = 6.283185307179586;

// One turn takes 60 / 33.33 = 1.8 s, or 60 / 45 = 1.333 s for any other speed value.
double secondsPerRevolution(Data::VxPlaybackSpeed speed)
{
    return speed == Data::VxPlaybackSpeed::ThirtyThree ? 1.8 : 1.3333333333333333;
}

// Reads the same field of the point as grooveSeverity does, so the vertex that survives the
// reduction has the colour of the value it was chosen for. A new parameter needs a case in both.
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

// Narrow grooves and lands and deep or fast cuts are the problems: the severe end of each colour map.
float grooveSeverity(const Data::VxGrooveSummaryPoint& point, Data::VxAnalysisParameter parameter)
{
    switch (parameter)
    {
    // Negated so that the larger result is the worse point: widths of 30 and 50 give -30 and -50,
    // and the narrower one wins.
    case Data::VxAnalysisParameter::Width:
        return -point.m_min_width;
    case Data::VxAnalysisParameter::Depth:
        return point.m_max_depth;
    case Data::VxAnalysisParameter::Land:
        return -point.m_min_land;
    case Data::VxAnalysisParameter::Velocity:
        return point.m_max_velocity;
    }
    return 0.0f;
}

// Must match the box of grooveProjection: there x = 165 at the near distance 10 becomes 165 * (20
// / 330) / 10 = 1, the picture's edge. Another value would group the vertices by cells that are
// not the picture's pixels.
constexpr double grooveHalfWidthMillimetres = 165.0;
} // namespace

struct RenderComponent::VertexBuffer
{
    explicit VertexBuffer(const std::vector<Vertex>& vertices) : m_count(static_cast<std::int32_t>(vertices.size()))
    {
        m_buffer.upload(vertices.data(), vertices.size() * sizeof(Vertex));
    }

    VxGLArrayBuffer m_buffer;
    std::int32_t m_count;
};

RenderComponent::RenderComponent()
{
    setName("RenderComponent");
    m_context.setMultisamplingEnabled(false);
    m_context.setRenderer(this);
    VxOpenGLAttachGate::attach(m_context, *this);
}

RenderComponent::~RenderComponent()
{
    // Detaching first lets openGLContextClosing release the program and the buffer while they
    // still exist; declared after m_context, they would otherwise be destroyed before it.
    m_context.detach();
}

bool RenderComponent::loadData(Data::VxAnalysisParameter parameter)
{
    using namespace ProjectHandling;
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(AccessType::Read))
    {
        dropVertices();
        return false;
    }
    // Built before the project settings could be reached (as a member of the main window): build the maps now.
    if (m_colour_map.getWidthMap().empty())
        m_colour_map.generateMaps();
    const auto access = lock.getAccess();
    const auto& summary = access.getCurrentSide().getGrooveSummary();
    const int count = static_cast<int>(summary.size());
    const auto speed = access.getProjectSettings().m_layout.m_record.m_playback_speed.get();
    // Angle per summary point: at 1.8 s a turn this is 0.00349 rad, so 1800 points make a full
    // circle and point 450 lies a quarter turn on, at (0, radius).
    const double step = grooveTwoPi / secondsPerRevolution(speed) * 0.001;

    if (m_vertices.size() != count)
        m_vertices.resize(count);
    // Kept parallel to m_vertices: index i means the same point in both. An empty summary leaves
    // both empty and still returns true, so a caller has to check the vertices as well.
    m_severities.resize(static_cast<std::size_t>(count));
    m_vertices_changed = true;
    for (int i = 0; i < count; ++i)
    {
        const auto& point = summary[static_cast<std::size_t>(i)];
        const double angle = std::fmod(i * step, grooveTwoPi);
        const double radius = point.m_mean_radius;
        const auto colour = grooveColour(m_colour_map, point, parameter);
        m_vertices.getReference(i) = {{static_cast<float>(std::cos(angle) * radius),
                                       static_cast<float>(std::sin(angle) * radius)},
                                      {colour.red, colour.green, colour.blue}};
        m_severities[static_cast<std::size_t>(i)] = grooveSeverity(point, parameter);
    }
    return true;
}

void RenderComponent::clear()
{
    dropVertices();
    m_render_target = nullptr;
}

void RenderComponent::dropVertices()
{
    m_vertices.clearQuick();
    m_severities.clear();
    // Without the flag the next frame could draw the old groove from the existing buffer.
    m_vertices_changed = true;
}

void RenderComponent::reduceToPixels(const juce::Array<Vertex>& vertices, const std::vector<float>& severities,
                                     int pictureWidth, int pictureHeight, std::vector<Vertex>& reduced)
{
    VX_ASSERT(static_cast<std::size_t>(vertices.size()) == severities.size());
    reduced.clear();
    const double pixelsPerMillimetreX = pictureWidth / (2.0 * grooveHalfWidthMillimetres);
    const double pixelsPerMillimetreY = pictureHeight / (2.0 * grooveHalfWidthMillimetres);
    // Gives whole pixel indices counted from the -165 mm edge: in a 660 pixel picture, at 2 pixels
    // per mm, x = -164.2 falls in cell 1 and x = 0 in cell 330.
    const auto cellOf = [pixelsPerMillimetreX, pixelsPerMillimetreY](const Vertex& vertex) {
        return std::pair{std::floor((vertex.position[0] + grooveHalfWidthMillimetres) * pixelsPerMillimetreX),
                         std::floor((vertex.position[1] + grooveHalfWidthMillimetres) * pixelsPerMillimetreY)};
    };
    const auto count = std::min(static_cast<std::size_t>(vertices.size()), severities.size());
    if (count == 0)
        return;
    std::size_t kept = 0;
    auto keptCell = cellOf(vertices.getReference(0));
    // Runs one step past the last vertex so that the final run is written too. With severities 1,
    // 3, 3, 2 in one cell and a fifth vertex in the next, kept moves to 1 and stays there; i = 4
    // writes vertex 1 and i = 5 writes vertex 4. A cell the groove enters again on a later turn
    // starts a new run.
    for (std::size_t i = 1; i <= count; ++i)
    {
        if (i < count)
        {
            const auto cell = cellOf(vertices.getReference(static_cast<int>(i)));
            if (cell == keptCell)
            {
                if (severities[i] > severities[kept])
                    kept = i;
                continue;
            }
            keptCell = cell;
        }
        reduced.push_back(vertices.getReference(static_cast<int>(kept)));
        kept = i;
    }
}

// Stores the pointer, not the image: it must stay valid until clear is called or another target
// replaces it.
void RenderComponent::setRenderTarget(juce::Image* target, int width, int height)
{
    m_render_target = target;
    m_target_width = width;
    m_target_height = height;
    m_context.triggerRepaint();
}

void RenderComponent::newOpenGLContextCreated()
{
    // Buffers of an earlier context are gone with it; the next frame uploads the vertices again.
    m_vertex_buffer.reset();
    m_program.build(m_context);
}

void RenderComponent::renderOpenGL()
{
    VX_ASSERT(juce::OpenGLHelpers::isContextActive());
    if (m_render_target == nullptr)
        return;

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
    // Without a frame buffer the frame stays transparent, but it is still handed over and
    // reported.
    if (auto* frameBuffer = juce::OpenGLImageType::getFrameBufferFrom(frame); frameBuffer != nullptr)
    {
        juce::gl::glBindFramebuffer(juce::gl::GL_FRAMEBUFFER, frameBuffer->getFrameBufferID());
        prepareVertexBuffer(width, height);
        if (m_program.isBuilt())
            drawVertices(width, height);
        juce::gl::glBindFramebuffer(juce::gl::GL_FRAMEBUFFER, 0);
    }
    handOver(juce::SoftwareImageType().convert(frame), width, height);
    VxMessageHandler::postEmptyMessageAsync<VxMessageId::GrooveRenderingFinished, 0>();
}

void RenderComponent::prepareVertexBuffer(int width, int height)
{
    // The reduction depends on the picture size, so a resize rebuilds the buffer even when the
    // vertices are unchanged. A null buffer means the context is new.
    if (m_vertex_buffer != nullptr && !m_vertices_changed && width == m_drawn_width && height == m_drawn_height)
        return;
    reduceToPixels(m_vertices, m_severities, width, height, m_drawn_vertices);
    m_vertex_buffer = std::make_unique<VertexBuffer>(m_drawn_vertices);
    m_vertices_changed = false;
    m_drawn_width = width;
    m_drawn_height = height;
}

void RenderComponent::drawVertices(int width, int height)
{
    m_program.beginFrame(width, height, 2.0f, grooveProjection, grooveView);
    const auto count = m_vertex_buffer->m_count;
    // The strip joins neighbours in groove order, which is why the reduction must keep the
    // vertices in sequence.
    m_program.drawFrom(m_vertex_buffer->m_buffer, [count] { juce::gl::glDrawArrays(juce::gl::GL_LINE_STRIP, 0, count); });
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
    // The context is still active here, so its GL objects can be freed.
    m_program.release();
    m_vertex_buffer.reset();
}
} // namespace VX::UI
