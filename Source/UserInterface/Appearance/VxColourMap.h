#pragma once

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"

#include <functional>
#include <vector>

namespace VX::UI
{
// Turns a groove width, depth, land or stylus velocity into a colour: low (0x004079) over middle
// (0x5DDF7D) to high (0xE41253), the high colour at or beyond the analysis warning threshold. The four
// tables are built from the project settings at construction and on every analysis-settings change.
class VxColourMap : public VxMessageListener<VxColourMap>
{
public:
    struct RGB
    {
        float red;
        float green;
        float blue;
    };

    // Reaches the project settings through an access of a hold on the project data. The owner of the
    // project data installs it; answers the reader it replaces, so that a scope can put it back.
    using SettingsReader = std::function<const Data::VxProjectSettings*(const ProjectHandling::VxProjectDataAccess&)>;
    static SettingsReader installSettingsReader(SettingsReader reader);

    VxColourMap();
    ~VxColourMap() override;
    VxColourMap(const VxColourMap&) = delete;
    VxColourMap& operator=(const VxColourMap&) = delete;

    // Rebuilds the four tables. Reuses the calling thread's hold on the project data, else takes one read
    // try-lock; when that fails the tables stay as they are.
    void generateMaps();
    void generateWidthMap();
    void generateDepthMap();
    void generateLandMap();
    void generateVelocityMap();

    // The index runs from the range's low end upward; values outside the range give the first or last entry.
    RGB getWidthColour(float value) const;
    RGB getDepthColour(float value) const;
    RGB getLandColour(float value) const;
    RGB getVelocityColour(float value) const;

    const std::vector<RGB>& getWidthMap() const { return m_width_map; }
    const std::vector<RGB>& getVelocityMap() const { return m_velocity_map; }
    const std::vector<RGB>& getDepthMap() const { return m_depth_map; }
    const std::vector<RGB>& getLandMap() const { return m_land_map; }

private:
    struct Range
    {
        double lowest = 0.0;
        double highest = 0.0;
    };

    void handleAnalysisSettingsChanged(const VxMessageAnalysisSettingsChanged& message);
    void generateMapsFrom(const Data::VxProjectSettings& settings);
    RGB colourAt(double position) const;
    void buildMap(std::vector<RGB>& map, const Range& range, bool rising, bool clampAtZero);
    RGB lookUp(const std::vector<RGB>& map, const Range& range, float value) const;

    Range m_width_range;
    Range m_depth_range;
    Range m_velocity_range;
    Range m_land_range;
    RGB m_low_colour;
    RGB m_middle_colour;
    RGB m_high_colour;
    float m_middle_position = 0.5f;
    std::int32_t m_steps = 1024;
    std::vector<RGB> m_width_map;
    std::vector<RGB> m_velocity_map;
    std::vector<RGB> m_depth_map;
    std::vector<RGB> m_land_map;
};
} // namespace VX::UI
