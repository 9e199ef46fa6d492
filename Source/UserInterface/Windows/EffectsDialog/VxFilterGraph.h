#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// Plots frequency responses: frequency on a logarithmic axis from 10 Hz to half the sample rate, level on a
// linear axis from -24 dB to +24 dB, with grid lines, ticks and labels. It computes nothing itself: its owner
// hands it a main curve and an optional second curve and repaints it afterwards. Message thread only.
class VxFilterGraph : public juce::Component, public VxUIComponent
{
public:
    // A rate of 0 or less gives no frequency grid and draws no curves.
    explicit VxFilterGraph(double sampleRate);

    // Copies of the frequency (Hz) and level (dB) lists; an empty pair removes the curve.
    void setMainCurve(const juce::Array<double>& frequencies, const juce::Array<double>& levels);
    void setSecondCurve(const juce::Array<double>& frequencies, const juce::Array<double>& levels);

    void paint(juce::Graphics& g) override;

    const juce::Array<float>& getFrequencyGrid() const { return m_frequency_grid; }
    const juce::StringArray& getFrequencyLabels() const { return m_frequency_labels; }
    const juce::Array<float>& getLevelGrid() const { return m_db_grid; }
    const juce::StringArray& getLeftLevelLabels() const { return m_left_db_labels; }
    const juce::StringArray& getRightLevelLabels() const { return m_right_db_labels; }
    const juce::Array<double>& getMainCurveLevels() const { return m_main_levels; }
    const juce::Array<double>& getSecondCurveLevels() const { return m_second_levels; }

    // The black plot area inside the component's bounds, and where a level or a frequency lies on it.
    juce::Rectangle<int> getPlotArea() const;
    float levelToY(double level, const juce::Rectangle<int>& plot) const;
    float frequencyToX(double frequency, const juce::Rectangle<int>& plot) const;
    // Whether the grid spans a range the logarithmic axis can map (two lines or more).
    bool hasFrequencyAxis() const { return m_frequency_grid.size() >= 2; }

private:
    void buildFrequencyGrid(double sampleRate);
    void buildLevelGrid();
    juce::Font graphFont() const;
    int levelLabelWidth(const juce::Font& font) const;
    void paintLevelGrid(juce::Graphics& g, const juce::Rectangle<int>& plot, const juce::Font& font) const;
    void paintLevelLine(juce::Graphics& g, const juce::Rectangle<int>& plot, int y, int thickness) const;
    void paintFrequencyGrid(juce::Graphics& g, const juce::Rectangle<int>& plot, const juce::Font& font) const;
    void paintCurve(juce::Graphics& g, const juce::Rectangle<int>& plot, const juce::Array<double>& frequencies,
                    const juce::Array<double>& levels, juce::Colour colour, float thickness) const;

    juce::Array<float> m_db_grid;
    juce::Array<float> m_frequency_grid;
    juce::StringArray m_frequency_labels;
    juce::StringArray m_left_db_labels;
    juce::StringArray m_right_db_labels;
    juce::Array<double> m_main_frequencies;
    juce::Array<double> m_main_levels;
    juce::Array<double> m_second_frequencies;
    juce::Array<double> m_second_levels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxFilterGraph)
};
} // namespace VX::UI
