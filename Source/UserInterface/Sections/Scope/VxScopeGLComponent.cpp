/*
 * Turns the groove samples around the playhead into coloured triangle strips on the message thread
 * and draws them with OpenGL on the render thread. update gathers the inputs, tries for a read
 * lock and has buildGeometry fill m_vertices; unchanged inputs only cause a repaint. renderOpenGL
 * then uploads the vertices if flagged and draws two strips per revolution, one for each side of
 * the centre line. Both halves share m_vertices, the strip layout and two flags:
 * m_vertices_changed asks for an upload, m_vertex_buffer_outdated for a new buffer.
 */
#include "UserInterface/Sections/Scope/VxScopeGLComponent.h"

#include "Components/AudioController/VxIAudioController.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/Lock/VxReaderWriterData.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "SignalProcessing/Common/VxGrooveBuffer.h"
#include "UserInterface/Appearance/VxIStyle.h"
#include "UserInterface/Common/VxGLArrayBuffer.h"
#include "UserInterface/Common/VxOpenGLAttachGate.h"
#include "UserInterface/Common/VxLayout.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VX::UI
{
namespace
{
constexpr double scopeTwoPi = 2.0 * juce::MathConstants<double>::pi;

using ScopeMultiDrawArrays = void (*)(GLenum, const GLint*, const GLsizei*, GLsizei);
} // namespace

// Keeps the uploaded vertices together with the table that cuts them into strips. The table
// depends on run length and revolution count, so a change of either needs a new object, not just
// an upload.
struct VxScopeGLComponent::VertexBuffer
{
    explicit VertexBuffer(juce::OpenGLContext& context) : m_context(context) {}

    VxGLArrayBuffer m_buffer;
    std::vector<GLint> m_firsts;
    std::vector<GLsizei> m_counts;
    juce::OpenGLContext& m_context;
};

VxScopeGLComponent::VxScopeGLComponent()
{
    setName("VxScopeGLComponent");
    // The controller is optional: without one the pointer stays null and the playhead counts as
    // position 0.
    if (InterfaceManager::isInterfaceRegistered<VxIAudioController>())
        m_audio_controller = InterfaceManager::getTypedInterface<VxIAudioController>();
    addAndMakeVisible(m_ruler);
    addAndMakeVisible(m_details);
    addAndMakeVisible(m_legend);
    addChildComponent(m_groove_warning);

    // The context is configured before it is attached, as JUCE expects. Component painting also
    // has frames drawn under the message-thread lock, on which renderOpenGL relies when it reads
    // m_vertices and the flags without a lock of its own.
    m_gl_context.setContinuousRepainting(false);
    m_gl_context.setComponentPaintingEnabled(true);
    m_gl_context.setMultisamplingEnabled(true);
    m_gl_context.setRenderer(this);
    VxOpenGLAttachGate::attach(m_gl_context, *this);
}

VxScopeGLComponent::~VxScopeGLComponent()
{
    // Detaching here lets openGLContextClosing run while m_program and m_vertex_buffer still
    // exist; both are declared after the context and so are destroyed before it.
    m_gl_context.detach();
}

void VxScopeGLComponent::update(Data::VxAnalysisParameter parameter)
{
    if (!isEnabled())
        return;
    const std::int64_t position = m_audio_controller != nullptr ? m_audio_controller->getPlayheadPosition() : 0;
    if (m_details.isVisible())
        m_details.update(static_cast<int>(position));

    // Only a try: if read access is not granted, the last vertices stay. The lock lives to the end
    // of the function and so covers the whole build.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return;
    const auto& groove = lock.getAccess().getCurrentSide().getGrooveBuffer();
    // A groove with no whole revolution or no positive radius has nothing to magnify.
    if (groove.getNumSamples() <= 0 || groove.getSamplesPerRevolution() < 1)
    {
        dropGeometry();
        return;
    }
    const GeometryInputs inputs{ProjectHandling::VxReaderWriterData::instance().getWriteGeneration(),
                                &groove,
                                position,
                                parameter,
                                m_zoom_factor,
                                getWidth(),
                                getHeight()};
    // An empty m_built_from equals no inputs, so a reset by getColourMap or dropGeometry forces a
    // build.
    if (m_built_from == inputs)
    {
        repaint();
        return;
    }
    if (buildGeometry(groove, position, parameter))
    {
        m_built_from = inputs;
        ++m_geometry_builds;
    }
    else
    {
        dropGeometry();
    }
}

// The inputs are forgotten even when there are no vertices to clear, so the next update tries a
// build again. The early return avoids repainting an already empty view.
void VxScopeGLComponent::dropGeometry()
{
    m_built_from.reset();
    if (m_vertices.empty())
        return;
    m_vertices.clear();
    m_vertices_changed = true;
    repaint();
}

bool VxScopeGLComponent::GeometryInputs::operator==(const GeometryInputs& other) const
{
    // The groove is compared by address only and never read through this pointer, which outlives
    // the lock; changed contents have to show up in data_generation.
    return data_generation == other.data_generation && groove == other.groove && position == other.position
           && parameter == other.parameter && zoom_factor == other.zoom_factor && width == other.width
           && height == other.height;
}

// Picks the revolutions that cross the view's width and the window of samples that covers its
// height, then writes a left and a right run for each revolution. The caller must hold the read
// lock and pass a groove with at least one sample and one sample per revolution.
bool VxScopeGLComponent::buildGeometry(const Data::VxGrooveBuffer& groove, std::int64_t playbackPosition,
                                       Data::VxAnalysisParameter parameter)
{
    const std::int64_t n = groove.getNumSamples();
    const std::int64_t perRevolution = groove.getSamplesPerRevolution();
    const double anglePerSample = scopeTwoPi / static_cast<double>(perRevolution);
    // q counts from the start of the groove, k is its revolution and c the offset within it. With
    // 80000 samples per revolution, q = 200000 gives k = 2 and c = 40000.
    const std::int64_t q = playbackPosition + groove.getAudioStartSample();
    const std::int64_t k = q / perRevolution;
    const std::int64_t c = q % perRevolution;
    // A playhead outside the groove is held at its nearest end. For a groove of one sample the
    // clamp yields 1, and the min below brings the index back to 0.
    const auto i = static_cast<int>(std::clamp<std::int64_t>(q, 1, std::max<std::int64_t>(n - 1, 1)));
    const double r0 = static_cast<double>(groove.getRadius(std::min<int>(i, static_cast<int>(n - 1))));
    // Written as a negation so that NaN is refused too. Nothing has been changed at this point.
    if (!(r0 > 0.0))
        return false;
    m_view_angle = std::fmod(i * anglePerSample, scopeTwoPi);
    m_view_radius = r0;

    const double a = visibleHalfHeight();
    const double aspect = getHeight() > 0 ? static_cast<double>(getWidth()) / getHeight() : 0.0;
    const double b = aspect * a;
    const auto radiusAtRevolution = [&groove](std::int64_t revolution, std::int64_t perRev) {
        return static_cast<double>(groove.getRadius(static_cast<int>(revolution * perRev)));
    };
    // Both searches look at the radius of each revolution's first sample and rely on radii falling
    // as revolutions count up. With r0 = 100 and b = 1.5, kFirst walks back to the first start
    // beyond 101.5 or to revolution 0, and kEnd walks on to the first start below 98.5 or past the
    // groove's end. kEnd itself is not drawn.
    std::int64_t kFirst = k;
    while (kFirst * perRevolution > 0 && kFirst * perRevolution < n
           && radiusAtRevolution(kFirst, perRevolution) <= r0 + b)
        --kFirst;
    std::int64_t kEnd = k;
    while (kEnd * perRevolution < n && kEnd >= 0 && radiusAtRevolution(kEnd, perRevolution) >= r0 - b)
        ++kEnd;
    // A playhead before the groove can leave negative numbers here; the two limits keep the
    // revolution count from going below zero.
    kFirst = std::max<std::int64_t>(kFirst, 0);
    kEnd = std::max(kEnd, kFirst);

    if (kEnd - kFirst != m_revolution_count)
    {
        m_revolution_count = static_cast<std::int32_t>(kEnd - kFirst);
        m_vertex_buffer_outdated = true;
    }
    // Near the centre the view's arc can exceed a revolution, whose samples the neighbouring runs draw anyway.
    const double arc = std::min((2.0 * a) / (anglePerSample * r0), static_cast<double>(perRevolution));
    const auto m = static_cast<std::int64_t>(std::lrint(arc));
    // The window has slack so that small changes of radius do not replace the buffer: a length of
    // 300 stays for m from 180 to 280. At m = 301 it becomes 322, the 321 being rounded up because
    // the loops below use two equal halves.
    if (m_window_length < m + 20 || m_window_length > m + 120)
    {
        m_window_length = static_cast<std::int32_t>(m + 20 + ((m + 20) % 2 != 0 ? 1 : 0));
        m_vertex_buffer_outdated = true;
    }
    const std::int64_t half = m_window_length / 2;
    const int bucket = samplesPerBucket();
    const std::int32_t runLength = bucket == 1 ? m_window_length : 2 * ((m_window_length + bucket - 1) / bucket);
    if (runLength != m_run_length)
    {
        m_run_length = runLength;
        m_vertex_buffer_outdated = true;
    }
    // Two runs per revolution. The loops below must write exactly this many vertices, as out is
    // not checked against the end.
    m_vertices.resize(static_cast<std::size_t>(m_run_length) * static_cast<std::size_t>(m_revolution_count) * 2);

    auto out = m_vertices.begin();
    for (std::int64_t g = kFirst; g < kEnd; ++g)
    {
        if (bucket == 1)
        {
            // The offsets may leave the revolution at either end; g * perRevolution + o then
            // simply continues into the neighbouring one, and makeVertex deals with the ends of
            // the groove. The right run goes backwards so that both strips wind the same way
            // round.
            for (std::int64_t o = c - half; o <= c + half - 1; ++o)
                *out++ = makeVertex(groove, g * perRevolution + o, o, Edge::Left, parameter);
            for (std::int64_t o = c + half - 1; o >= c - half; --o)
                *out++ = makeVertex(groove, g * perRevolution + o, o, Edge::Right, parameter);
            continue;
        }
        // The buckets of both runs are the same, the right run takes them in falling order.
        const std::int64_t buckets = m_run_length / 2;
        for (std::int64_t j = 0; j < buckets; ++j)
            out = appendBucket(groove, g * perRevolution, c - half + j * bucket, bucket, c + half, Edge::Left,
                               parameter, out);
        for (std::int64_t j = buckets - 1; j >= 0; --j)
            out = appendBucket(groove, g * perRevolution, c - half + j * bucket, bucket, c + half, Edge::Right,
                               parameter, out);
    }
    m_vertices_changed = true;
    repaint();
    return true;
}

// One sample per vertex while a run's samples fit the view's height in pixels; beyond that, as many samples
// per bucket as keep a run, at one edge and one centre-line vertex per bucket, within that height.
int VxScopeGLComponent::samplesPerBucket() const
{
    const int pairs = getHeight() / 2;
    // A height below two pixels gives no pairs and would otherwise divide by zero below.
    if (pairs < 1 || m_window_length <= getHeight())
        return 1;
    // Rounds up: a height of 400 gives 200 pairs, so a window of 1000 needs 5 samples per bucket
    // and one of 1002 needs 6, making runs of 400 and 334 vertices.
    return (m_window_length + pairs - 1) / pairs;
}

// Reduces the offsets [first, min(first + count, end)) of the revolution starting at sample base to an edge and
// a centre-line vertex at the sample whose edge lies furthest out on that side, coloured as the bucket's most
// severe sample: a peak or a problem of a single sample stays visible. A bucket wholly before the start or
// past the end of the groove collapses onto that end's black point.
std::vector<VxScopeGLComponent::Vertex>::iterator
VxScopeGLComponent::appendBucket(const Data::VxGrooveBuffer& groove, std::int64_t base, std::int64_t first,
                                 std::int64_t count, std::int64_t end, Edge edge, Data::VxAnalysisParameter parameter,
                                 std::vector<Vertex>::iterator out) const
{
    const std::int64_t n = groove.getNumSamples();
    const std::int64_t last = std::min(first + count, end);
    // Limits the bucket to samples 1 to n - 1, which every read through the unchecked reader below
    // depends on. With base 0, offsets -3 to 1 shrink to offset 1 alone.
    const std::int64_t from = std::max(first, 1 - base);
    const std::int64_t to = std::min(last, n - base);
    if (from >= to)
    {
        // Two vertices are written even for an empty bucket, because each run has a fixed length.
        const auto collapsed = makeVertex(groove, base + first, first, edge, parameter);
        *out++ = collapsed;
        *out++ = collapsed;
        return out;
    }

    const auto reader = groove.getUncheckedReader();
    const std::int64_t perRevolution = groove.getSamplesPerRevolution();
    // Higher means worse: narrow grooves, deep grooves, little land and high velocity. No width
    // ranks above everything, so the bucket turns black; a missing neighbour ranks lowest, so it
    // never hides a real land value.
    const auto severityOf = [&](int s) {
        const float width = reader.getWidth(s);
        if (width <= 0.0f)
            return std::numeric_limits<float>::infinity();
        switch (parameter)
        {
            case Data::VxAnalysisParameter::Width: return -width;
            case Data::VxAnalysisParameter::Depth: return width;
            case Data::VxAnalysisParameter::Land:
                if (edge == Edge::Left)
                    return s + perRevolution < n ? -reader.getLandHubwards(s) : -std::numeric_limits<float>::infinity();
                return s > perRevolution ? -reader.getLandRimwards(s) : -std::numeric_limits<float>::infinity();
            case Data::VxAnalysisParameter::Velocity:
                return edge == Edge::Left ? reader.getStylusVelocityLeft(s) : reader.getStylusVelocityRight(s);
        }
        return 0.0f;
    };
    // Left edges lie hubwards of the centre line, right edges rimwards: the outermost is the smallest or the
    // largest radius.
    const auto edgeRadius = [&reader, edge](int s) {
        return edge == Edge::Left ? -reader.getRadiusLeftEdge(s) : reader.getRadiusRightEdge(s);
    };

    std::int64_t peakOffset = from;
    std::int64_t worstOffset = from;
    float peak = edgeRadius(static_cast<int>(base + from));
    float worst = severityOf(static_cast<int>(base + from));
    for (std::int64_t o = from + 1; o < to; ++o)
    {
        const auto s = static_cast<int>(base + o);
        if (const float radius = edgeRadius(s); radius > peak)
        {
            peak = radius;
            peakOffset = o;
        }
        if (const float severity = severityOf(s); severity > worst)
        {
            worst = severity;
            worstOffset = o;
        }
    }

    // Position comes from one sample and colour from another, so the two must not be mixed: width,
    // colour and shade all belong to worstSample.
    const auto peakSample = static_cast<int>(base + peakOffset);
    const auto worstSample = static_cast<int>(base + worstOffset);
    const float width = reader.getWidth(worstSample);
    const auto colour = colourOf(groove, worstSample, width, edge, parameter);
    const auto shade = static_cast<float>(std::max(0.4, 1.0 - static_cast<double>(width) / 0.08));
    const float edgeRadiusValue =
        edge == Edge::Left ? reader.getRadiusLeftEdge(peakSample) : reader.getRadiusRightEdge(peakSample);
    const float centreRadius = 0.5f * reader.getRadiusRightEdge(peakSample) + 0.5f * reader.getRadiusLeftEdge(peakSample);
    const double angle = static_cast<double>(peakOffset) * scopeTwoPi / static_cast<double>(perRevolution);
    const auto cosine = std::cos(angle);
    const auto sine = std::sin(angle);
    *out++ = {static_cast<float>(cosine * edgeRadiusValue), static_cast<float>(sine * edgeRadiusValue), colour.red,
              colour.green, colour.blue};
    *out++ = {static_cast<float>(cosine * centreRadius), static_cast<float>(sine * centreRadius),
              colour.red * shade, colour.green * shade, colour.blue * shade};
    return out;
}

// Makes the vertex for one sample of a run, used where buckets hold a single sample and for the
// collapsed ends.
VxScopeGLComponent::Vertex VxScopeGLComponent::makeVertex(const Data::VxGrooveBuffer& groove, std::int64_t sample,
                                                          std::int64_t offset, Edge edge,
                                                          Data::VxAnalysisParameter parameter) const
{
    const auto edgeRadius = [&groove, edge](int s) {
        return edge == Edge::Left ? groove.getRadiusLeftEdge(s) : groove.getRadiusRightEdge(s);
    };
    const std::int64_t n = groove.getNumSamples();
    const double anglePerSample = scopeTwoPi / static_cast<double>(groove.getSamplesPerRevolution());
    // Vertices before the groove share one point, as do those past its end, so the triangles
    // between them have no area.
    if (sample < 1)
        return {edgeRadius(0), 0.0f, 0.0f, 0.0f, 0.0f};
    if (sample >= n)
    {
        const double angle = static_cast<double>(n) * anglePerSample;
        const double radius = edgeRadius(static_cast<int>(n - 1));
        return {static_cast<float>(std::cos(angle) * radius), static_cast<float>(std::sin(angle) * radius), 0.0f, 0.0f,
                0.0f};
    }
    const auto s = static_cast<int>(sample);
    // Neighbouring offsets alternate between edge and centre line, which gives the strip its
    // zigzag. Left runs take the centre line at odd offsets, right runs at even ones.
    const bool odd = (std::abs(offset) % 2) != 0;
    const bool onCentreLine = (edge == Edge::Left) == odd;
    const float radius = onCentreLine ? 0.5f * groove.getRadiusRightEdge(s) + 0.5f * groove.getRadiusLeftEdge(s)
                                      : edgeRadius(s);
    const float width = groove.getWidth(s);
    auto colour = colourOf(groove, s, width, edge, parameter);
    if (onCentreLine)
    {
        // Darkens the centre line with growing width so the band looks like a trough: 0.04 gives a
        // factor of 0.5, and from 0.048 on it stays at 0.4.
        const auto shade = static_cast<float>(std::max(0.4, 1.0 - static_cast<double>(width) / 0.08));
        colour = {colour.red * shade, colour.green * shade, colour.blue * shade};
    }
    // The offset is enough for the angle, since whole revolutions add only full turns.
    const double angle = static_cast<double>(offset) * anglePerSample;
    return {static_cast<float>(std::cos(angle) * radius), static_cast<float>(std::sin(angle) * radius), colour.red,
            colour.green, colour.blue};
}

VxColourMap::RGB VxScopeGLComponent::colourOf(const Data::VxGrooveBuffer& groove, int sample, float width, Edge edge,
                                              Data::VxAnalysisParameter parameter) const
{
    constexpr VxColourMap::RGB black{0.0f, 0.0f, 0.0f};
    if (width <= 0.0f)
        return black;
    const std::int64_t n = groove.getNumSamples();
    const std::int64_t perRevolution = groove.getSamplesPerRevolution();
    // Stands for unlimited land where no revolution lies beside the sample: the last revolution
    // has none hubwards, the first none rimwards.
    constexpr float noNeighbour = std::numeric_limits<float>::infinity();
    switch (parameter)
    {
        case Data::VxAnalysisParameter::Width: return m_colour_map.getWidthColour(width);
        case Data::VxAnalysisParameter::Depth: return m_colour_map.getDepthColour(width * 0.5f);
        case Data::VxAnalysisParameter::Land:
            if (edge == Edge::Left)
                return m_colour_map.getLandColour(sample + perRevolution < n ? groove.getLandHubwards(sample)
                                                                             : noNeighbour);
            return m_colour_map.getLandColour(sample > perRevolution ? groove.getLandRimwards(sample) : noNeighbour);
        case Data::VxAnalysisParameter::Velocity:
            return m_colour_map.getVelocityColour(edge == Edge::Left ? groove.getStylusVelocityLeft(sample)
                                                                     : groove.getStylusVelocityRight(sample));
    }
    return black;
}

juce::Matrix3D<float> VxScopeGLComponent::getProjectionMatrix() const
{
    const auto a = static_cast<float>(visibleHalfHeight());
    const float aspect = getHeight() > 0 ? static_cast<float>(getWidth()) / static_cast<float>(getHeight()) : 1.0f;
    // The frustum's bounds apply at its near plane, distance 10, which is where getViewMatrix puts
    // the groove. The visible height is therefore 2a, or 1.5 at a zoom of 200.
    return juce::Matrix3D<float>::fromFrustum(-a * aspect, a * aspect, -a, a, 10.0f, 30.0f);
}

juce::Matrix3D<float> VxScopeGLComponent::getViewMatrix() const
{
    // Turns the playhead's sample onto the positive x axis, then moves it to (0, 0, -10).
    const auto cosine = static_cast<float>(std::cos(-m_view_angle));
    const auto sine = static_cast<float>(std::sin(-m_view_angle));
    // Listed column by column, as OpenGL expects; the last four values are the translation,
    // applied after the rotation.
    const float columns[16] = {cosine, sine, 0.0f, 0.0f, -sine, cosine, 0.0f, 0.0f,
                               0.0f,   0.0f, 1.0f, 0.0f, static_cast<float>(-m_view_radius), 0.0f, -10.0f, 1.0f};
    return juce::Matrix3D<float>(columns);
}

void VxScopeGLComponent::newOpenGLContextCreated()
{
    // Clears the buffer so that the next frame creates one in the new context from the vertices
    // still in memory.
    if (m_program.build(m_gl_context))
        m_vertex_buffer.reset();
}

void VxScopeGLComponent::renderOpenGL()
{
    VX_ASSERT(m_gl_context.isActive());
    // Comes before the check for a disabled component, so an old layout is released even when no
    // groove is drawn.
    if (m_vertex_buffer_outdated)
    {
        m_vertex_buffer.reset();
        m_vertex_buffer_outdated = false;
    }
    if (!isEnabled())
    {
        clearFrame();
        return;
    }
    // A new buffer is filled on creation, so the flag matters only for an existing one.
    if (m_vertex_buffer == nullptr)
        createVertexBuffer();
    else if (m_vertices_changed)
        uploadVertices();
    clearFrame();

    // Component sizes are in logical pixels, the viewport in physical ones: 800 by 400 at a scale
    // of 1.5 becomes 1200 by 600.
    const auto scale = static_cast<float>(m_gl_context.getRenderingScale());
    m_program.beginFrame(static_cast<int>(std::lrint(scale * static_cast<float>(getWidth()))),
                         static_cast<int>(std::lrint(scale * static_cast<float>(getHeight()))), 1.0f,
                         getProjectionMatrix().mat, getViewMatrix().mat);
    drawStrips();
}

void VxScopeGLComponent::clearFrame()
{
    juce::OpenGLHelpers::clear(m_style->getColour(Style::VxColourId::HighlightFill1));
}

void VxScopeGLComponent::uploadVertices()
{
    m_vertex_buffer->m_buffer.upload(m_vertices.data(), m_vertices.size() * sizeof(Vertex));
    m_vertices_changed = false;
}

void VxScopeGLComponent::createVertexBuffer()
{
    m_vertex_buffer = std::make_unique<VertexBuffer>(m_gl_context);
    uploadVertices();
    // Must match the order in which buildGeometry writes the runs. Ten revolutions with runs of
    // 300 give 20 strips starting at 0, 300, 600 and so on up to 5700.
    const auto strips = static_cast<std::size_t>(2 * m_revolution_count);
    m_vertex_buffer->m_counts.assign(strips, m_run_length);
    m_vertex_buffer->m_firsts.resize(strips);
    for (std::size_t strip = 0; strip < strips; ++strip)
        m_vertex_buffer->m_firsts[strip] = static_cast<GLint>(strip) * m_run_length;
}

void VxScopeGLComponent::drawStrips()
{
    using namespace juce::gl;
    // The strip table survives dropGeometry, so without the check for empty vertices it would
    // still point at ranges that are no longer uploaded.
    if (m_vertex_buffer == nullptr || m_vertices.empty() || !m_program.isBuilt())
        return;
    // The function is looked up at run time; if it is not found, the frame shows just the
    // background.
    const auto multiDraw =
        reinterpret_cast<ScopeMultiDrawArrays>(juce::OpenGLHelpers::getExtensionFunction("glMultiDrawArrays"));
    const auto& strips = *m_vertex_buffer;
    m_program.drawFrom(strips.m_buffer, [multiDraw, &strips] {
        if (multiDraw != nullptr)
            multiDraw(GL_TRIANGLE_STRIP, strips.m_firsts.data(), strips.m_counts.data(),
                      static_cast<GLsizei>(strips.m_counts.size()));
    });
}

// Releases the OpenGL objects while their context still exists. With the buffer gone there is
// nothing outdated left to replace, and m_vertices stays for a later context.
void VxScopeGLComponent::openGLContextClosing()
{
    m_program.release();
    m_vertex_buffer.reset();
    m_vertex_buffer_outdated = false;
}

// Painted over the OpenGL frame, so the background is left unfilled and the groove shows through.
void VxScopeGLComponent::paint(juce::Graphics& g)
{
    using Style::VxColourId;
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    g.setColour(m_style->getColour(VxColourId::SectionBackground));
    g.drawRect(getLocalBounds(), 1);
    // The half pixel centres the one-pixel outline on whole pixels; the max keeps an empty
    // component from giving a negative size.
    const juce::Rectangle<float> frame(0.5f, 0.5f, std::max(width - 1.0f, 0.0f), std::max(height - 1.0f, 0.0f));
    g.setColour(m_style->getColour(VxColourId::HighlightOutline0));
    g.drawRoundedRectangle(frame, 1.0f, 1.0f);
    if (m_has_focus)
    {
        g.setColour(m_style->getColour(VxColourId::HighlightOutline1));
        g.drawRoundedRectangle(frame, 1.0f, 1.0f);
    }
    // Marks the playhead's sample, which the view matrix places at the centre.
    g.setColour(m_style->getColour(VxColourId::AccentSecondary));
    g.drawEllipse(width * 0.5f - 5.0f, height * 0.5f - 5.0f, 10.0f, 10.0f, 1.0f);
}

void VxScopeGLComponent::resized()
{
    const float spacing = m_style->getDimension(Style::VxDimensionId::Spacing);
    const auto visibleHeight = static_cast<float>(2.0 * visibleHalfHeight());
    // At a zoom of 200 the view covers 1.5 in height, so 600 pixels give 400 per millimetre.
    m_ruler.setPixelsPerMillimetre(static_cast<float>(getHeight()) / visibleHeight);
    m_ruler.resized();
    m_details.setSize(150, 160);
    VxLayout::relative(this, m_details, AlignTopEdge | AlignRightEdge, spacing, spacing);
    m_legend.setSize(250, 30);
    VxLayout::relative(this, m_legend, AlignBottomEdge | AlignLeftEdge, spacing, spacing);
    m_groove_warning.setSize(80, 80);
    VxLayout::relative(this, m_groove_warning, AlignBottomEdge | AlignRightEdge, spacing, spacing);
}

// The zoom must be above zero, as visibleHalfHeight divides by it. The vertices follow at the next
// update, which sees the changed input; the ruler gets the factor cut to a whole number.
void VxScopeGLComponent::setZoomFactor(float zoom)
{
    m_zoom_factor = zoom;
    m_ruler.setZoomFactor(static_cast<int>(zoom));
}

void VxScopeGLComponent::setMetricUnits(bool metric)
{
    // Only stores the choice; the texts change when the details are next updated.
    m_details.setMetric(metric);
    m_ruler.setMetric(metric);
}

void VxScopeGLComponent::setRulerVisible(bool show)
{
    m_ruler.setVisible(show);
}

void VxScopeGLComponent::setLegendVisible(bool show)
{
    m_legend.setVisible(show);
}

void VxScopeGLComponent::setGrooveWarningVisible(bool show)
{
    m_groove_warning.setVisible(show);
}

void VxScopeGLComponent::setDetailsVisible(bool show)
{
    m_details.setVisible(show);
    // update skips a hidden panel, so its values would be out of date when it reappears.
    if (show)
        m_details.update(m_audio_controller != nullptr ? m_audio_controller->getPlayheadPosition() : 0);
}

void VxScopeGLComponent::updateLegend(Data::VxAnalysisParameter parameter)
{
    m_legend.update(parameter);
    // Lays the children out again, which gives the legend its fixed size and its corner after the
    // change.
    resized();
}

void VxScopeGLComponent::centreRuler()
{
    m_ruler.centre();
}

void VxScopeGLComponent::setHasFocus(bool focus)
{
    m_has_focus = focus;
    // The focus outline is drawn in paint, so a repaint is enough and the vertices stay.
    repaint();
}
} // namespace VX::UI
