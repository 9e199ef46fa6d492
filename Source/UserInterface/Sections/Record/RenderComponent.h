#pragma once

#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "UserInterface/Appearance/VxColourMap.h"
#include "UserInterface/Common/VxColouredLineProgram.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace VX::UI
{
// Draws the groove of the current side off screen as a coloured spiral, one vertex per millisecond, at true
// scale (the square from -165 to 165 mm fills the picture), and hands the picture to the image set as render
// target, followed by GrooveRenderingFinished. The component itself only gives the OpenGL context a window
// to attach to; frames are rendered on request only, while the render thread holds the message-thread lock.
class RenderComponent : public juce::Component, public VxUIComponent, public juce::OpenGLRenderer
{
public:
    struct Vertex
    {
        float position[2];
        float colour[3];
    };

    RenderComponent();
    ~RenderComponent() override;

    // Message thread. Rebuilds the vertices from the current side's groove summary, coloured by the
    // parameter. False when the project data is busy: the vertices are dropped then, as they may belong to a
    // groove or side that is gone. Renders nothing by itself.
    bool loadData(Data::VxAnalysisParameter parameter);
    // Message thread. The next frame draws into the target at width x height component pixels.
    void setRenderTarget(juce::Image* target, int width, int height);
    // Message thread. Drops the vertices and the target: a frame the context renders of its own accord (the
    // window shown again, moved or its context recreated) then draws nothing and reports nothing.
    void clear();

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    // One vertex per millisecond of the groove summary.
    const juce::Array<Vertex>& getVertices() const { return m_vertices; }
    // What the last frame drew: the vertices reduced to at most one per pixel along the groove.
    const std::vector<Vertex>& getDrawnVertices() const { return m_drawn_vertices; }
    VxColourMap& getColourMap() { return m_colour_map; }
    juce::OpenGLContext& getContext() { return m_context; }

    // Keeps, of every run of consecutive vertices inside one pixel of a picture of the given size, the one
    // with the highest severity (the first of equals), so that a pixel showing a problem keeps its colour.
    static void reduceToPixels(const juce::Array<Vertex>& vertices, const std::vector<float>& severities,
                               int pictureWidth, int pictureHeight, std::vector<Vertex>& reduced);

private:
    struct VertexBuffer;

    void prepareVertexBuffer(int width, int height);
    void drawVertices(int width, int height);
    void handOver(const juce::Image& picture, int width, int height);
    void dropVertices();

    VxColourMap m_colour_map;
    juce::OpenGLContext m_context;
    juce::Array<Vertex> m_vertices;
    // How strongly each vertex shows a problem of the loaded parameter: the extreme end of the colour map.
    std::vector<float> m_severities;
    std::vector<Vertex> m_drawn_vertices;
    // The drawn vertices and their buffer follow the vertices and the picture size only when one changed.
    bool m_vertices_changed = true;
    int m_drawn_width = -1;
    int m_drawn_height = -1;
    std::unique_ptr<VertexBuffer> m_vertex_buffer;
    VxColouredLineProgram m_program;
    juce::Image* m_render_target = nullptr;
    std::int32_t m_target_width = -1;
    std::int32_t m_target_height = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RenderComponent)
};
} // namespace VX::UI
