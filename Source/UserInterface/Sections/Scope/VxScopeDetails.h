#pragma once

#include "UserInterface/Controls/VxParameterLabel.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace VX::Data
{
class VxGrooveBuffer;
}

namespace VX::UI
{
// The panel in the scope's top right corner: seven groove values at the playhead sample, with units, in
// metric or imperial units. Message thread only.
class VxScopeDetails : public juce::Component, public VxUIComponent
{
public:
    enum Row : int
    {
        Radius = 0,
        GrooveWidth,
        Land,
        Velocity,
        Pitch,
        DepthControl,
        Excursion,
        NumRows
    };

    VxScopeDetails();

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Fills the seven values for the groove sample under the playback position; keeps the old texts when
    // the project data is busy or the side has no groove.
    void update(int playbackPosition);
    void setMetric(bool metric) { m_metric = metric; }

    VxParameterLabel& getRow(Row row) { return m_rows[static_cast<std::size_t>(row)]; }

private:
    struct Values
    {
        double radius = 0.0;
        double width = 0.0;
        double land = 0.0;
        double velocity = 0.0;
        double pitch = 0.0;
        double depthControl = 0.0;
        double excursion = 0.0;
    };

    static Values readValues(const Data::VxGrooveBuffer& groove, int playbackPosition, double basicWidth);
    void show(Row row, const juce::String& value, const juce::String& unitKey);
    void showMetric(const Values& values);
    void showImperial(const Values& values);

    bool m_metric = true;
    std::array<VxParameterLabel, NumRows> m_rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxScopeDetails)
};
} // namespace VX::UI
