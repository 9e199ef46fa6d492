#pragma once

#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VX::UI
{
// A movable measuring scale over the scope, its ticks true to the scope's magnification, in micrometres or
// mils. Dragged by the mouse; keeps its centre as fractions of its parent's size across resizes.
// Message thread only.
class VxRuler : public juce::Component, public VxUIComponent
{
public:
    VxRuler();

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // 50, 100 or 200.
    void setZoomFactor(int zoomFactor) { m_zoom_factor = zoomFactor; }
    void setMetric(bool metric) { m_metric = metric; }
    // Stores the scale and lays the ruler out again.
    void setPixelsPerMillimetre(float pixelsPerMillimetre);

    // Stands horizontally centred, its tick baseline about 10 pixels above the parent's vertical middle.
    void centre();
    // Remembers the current centre as fractions of the parent's width and height.
    void storePosition();

    int getZoomFactor() const { return m_zoom_factor; }
    bool isMetric() const { return m_metric; }
    float getPixelsPerMillimetre() const { return m_pixels_per_millimetre; }
    juce::Point<float> getCentreFractions() const { return {m_centre_fraction_x, m_centre_fraction_y}; }

private:
    // The labels left to right, empty (after an assertion report) for an unexpected zoom factor.
    juce::Array<int> labelValues() const;
    // Four medium ticks between labels instead of one.
    bool hasFiveStepMediumTicks() const;
    float tickPosition(int index, int count) const;
    void paintTicks(juce::Graphics& g, int count, int height, const std::function<bool(int)>& skip) const;

    VxICommandHandler* m_command_handler;
    int m_margin = 50;
    float m_pixels_per_millimetre = 1.0f;
    int m_zoom_factor = 200;
    bool m_metric = true;
    bool m_placed = false;
    float m_centre_fraction_x = 0.0f;
    float m_centre_fraction_y = 0.0f;
    juce::ComponentDragger m_dragger;
    juce::ComponentBoundsConstrainer m_constrainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxRuler)
};
} // namespace VX::UI
