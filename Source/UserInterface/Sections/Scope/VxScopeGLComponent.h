#pragma once

#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "UserInterface/Appearance/VxColourMap.h"
#include "UserInterface/Common/VxColouredLineProgram.h"
#include "UserInterface/Sections/Scope/VxRuler.h"
#include "UserInterface/Sections/Scope/VxScopeDetails.h"
#include "UserInterface/Sections/Scope/VxScopeLegend.h"
#include "UserInterface/Sections/Status/VxGrooveWarning.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class VxIAudioController;

namespace VX::Data
{
class VxGrooveBuffer;
}

namespace VX::UI
{
// The magnified groove under the playhead: every revolution crossing the visible rectangle drawn as a band,
// coloured by the analysis parameter on display, with the ruler, details, legend and groove warning on top.
// The geometry is built on the message thread by update; frames are drawn on the context's render thread,
// only on request, while that thread holds the message-thread lock.
class VxScopeGLComponent : public juce::Component, public VxUIComponent, public juce::OpenGLRenderer
{
public:
    struct Vertex
    {
        float x;
        float y;
        float red;
        float green;
        float blue;
    };
    static_assert(sizeof(Vertex) == 20, "vertices are uploaded as five packed floats");

    VxScopeGLComponent();
    ~VxScopeGLComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    // Rebuilds the geometry for the current playback position and repaints; keeps the last picture when the
    // component is disabled or the project data is busy, and shows no groove when the side has no usable
    // one (a side without groove data, a cleared groove or a failed run). When nothing the
    // geometry is made from changed since the last build (project data, position, parameter, zoom, size), the
    // vertices stay and the repaint only draws them again.
    void update(Data::VxAnalysisParameter parameter);

    // Handed out for regenerating the maps: the next update rebuilds the vertices in the new colours.
    VxColourMap& getColourMap()
    {
        m_built_from.reset();
        return m_colour_map;
    }

    void setZoomFactor(float zoom);
    void setMetricUnits(bool metric);
    void setRulerVisible(bool show);
    void setLegendVisible(bool show);
    void setGrooveWarningVisible(bool show);
    void setDetailsVisible(bool show);
    void updateLegend(Data::VxAnalysisParameter parameter);
    void centreRuler();
    void setHasFocus(bool focus);

    // The projection and view matrices of the next frame.
    juce::Matrix3D<float> getProjectionMatrix() const;
    juce::Matrix3D<float> getViewMatrix() const;

    float getZoomFactor() const { return m_zoom_factor; }
    std::int32_t getWindowLength() const { return m_window_length; }
    // Vertices per run: the window length, or two per bucket where the window holds more samples than the
    // view has pixels in height.
    std::int32_t getRunLength() const { return m_run_length; }
    std::int32_t getRevolutionCount() const { return m_revolution_count; }
    double getViewAngle() const { return m_view_angle; }
    double getViewRadius() const { return m_view_radius; }
    bool hasFocusOutline() const { return m_has_focus; }
    const std::vector<Vertex>& getVertices() const { return m_vertices; }
    // How often update has built the vertices since construction.
    std::uint64_t getGeometryBuildCount() const { return m_geometry_builds; }
    VxRuler& getRuler() { return m_ruler; }
    VxScopeDetails& getDetails() { return m_details; }
    VxScopeLegend& getLegend() { return m_legend; }
    VxGrooveWarning& getGrooveWarning() { return m_groove_warning; }
    juce::OpenGLContext& getContext() { return m_gl_context; }

private:
    struct VertexBuffer;
    enum class Edge
    {
        Left,
        Right
    };
    // Everything a build of the geometry depends on.
    struct GeometryInputs
    {
        std::uint64_t data_generation;
        const Data::VxGrooveBuffer* groove;
        std::int64_t position;
        Data::VxAnalysisParameter parameter;
        float zoom_factor;
        int width;
        int height;

        bool operator==(const GeometryInputs& other) const;
    };

    // No groove is drawn until the next build.
    void dropGeometry();
    // False when the groove under the playhead has no positive radius: nothing was built.
    bool buildGeometry(const Data::VxGrooveBuffer& groove, std::int64_t playbackPosition,
                       Data::VxAnalysisParameter parameter);
    int samplesPerBucket() const;
    std::vector<Vertex>::iterator appendBucket(const Data::VxGrooveBuffer& groove, std::int64_t base,
                                               std::int64_t first, std::int64_t count, std::int64_t end, Edge edge,
                                               Data::VxAnalysisParameter parameter,
                                               std::vector<Vertex>::iterator out) const;
    Vertex makeVertex(const Data::VxGrooveBuffer& groove, std::int64_t sample, std::int64_t offset, Edge edge,
                      Data::VxAnalysisParameter parameter) const;
    VxColourMap::RGB colourOf(const Data::VxGrooveBuffer& groove, int sample, float width, Edge edge,
                              Data::VxAnalysisParameter parameter) const;
    void createVertexBuffer();
    void uploadVertices();
    void drawStrips();
    void clearFrame();
    double visibleHalfHeight() const { return m_view_base / static_cast<double>(m_zoom_factor); }

    VxIAudioController* m_audio_controller = nullptr;
    VxColourMap m_colour_map;
    VxRuler m_ruler;
    VxScopeDetails m_details;
    VxScopeLegend m_legend;
    VxGrooveWarning m_groove_warning;
    double m_view_base = 150.0;
    float m_zoom_factor = 200.0f;
    std::int32_t m_window_length = 300;
    std::int32_t m_revolution_count = 10;
    std::int32_t m_run_length = 300;
    juce::OpenGLContext m_gl_context;
    std::unique_ptr<VertexBuffer> m_vertex_buffer;
    // Set on the message thread when the strip layout changes; the render thread then deletes the old
    // buffer, which needs the active context.
    bool m_vertex_buffer_outdated = false;
    VxColouredLineProgram m_program;
    std::vector<Vertex> m_vertices;
    // Set when update rebuilt the vertices; the next frame uploads them, later frames reuse the buffer.
    bool m_vertices_changed = false;
    std::optional<GeometryInputs> m_built_from;
    std::uint64_t m_geometry_builds = 0;
    bool m_has_focus = false;
    double m_view_angle = 0.0;
    double m_view_radius = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxScopeGLComponent)
};
} // namespace VX::UI
