/*
 * Draws a two-channel VU meter in two layers. resized() computes the geometry, renders the frames,
 * scale and captions once into an image at display resolution, and stores the bar areas in
 * component pixels. paint() then draws that image and lays the live readings from the audio
 * controller over it. The clip latches are set while painting and stay set until clearHoldFlags()
 * runs.
 */
#include "UserInterface/Sections/Meter/VxMeterSection.h"

#include "Components/AudioController/VxIAudioController.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <algorithm>

namespace VX::UI
{
namespace
{
using Style::VxColourId;
using Style::VxFontId;

// Amplitude at the top edge of a bar; zero is at the bottom edge, and the scale between is linear
// in amplitude.
constexpr float meterFullScale = 1.5f;
// Readings are clamped to this range before drawing, so a bar fills at least 0.02 / 1.5 = 1.3 %
// and at most 1.42 / 1.5 = 94.7 % of its height.
constexpr float meterLowestLevel = 0.02f;
constexpr float meterHighestLevel = 1.42f;
// With a full scale of 1.5, one step is an amplitude of 0.01, so a mark sits at 150 - 100 *
// amplitude: 0 dB (1.0) at 50, -20 dB (0.1) at 140. The marks in the table must be moved if the
// full scale changes, or they no longer agree with the bars.
constexpr float meterScaleSteps = 150.0f;

struct MeterScaleMark
{
    // Counted in steps downwards from the top of the inner bar.
    float position;
    // UTF-8 text; an empty label leaves the mark with its lines only.
    const char* label;
};

// Where the levels +3, +2, +1, 0, -1 ... -20 dB are drawn, on a scale of 150 over the inner bar height.
const std::array<MeterScaleMark, 13> meterScaleMarks{{{9.0f, "+3"},
                                                      {24.0f, "+2"},
                                                      {38.0f, "+1"},
                                                      {50.0f, "\u202F0"},
                                                      {61.0f, "\u2013" "1"},
                                                      {70.0f, ""},
                                                      {79.0f, "\u2013" "3"},
                                                      {87.0f, ""},
                                                      {94.0f, "\u2013" "5"},
                                                      {100.0f, ""},
                                                      {105.0f, "\u2013" "7"},
                                                      {118.0f, "\u2013" "10"},
                                                      {140.0f, "\u2013" "20"}}};

// Enlarges the font for the high-resolution background, but leaves it at the style's size for
// scales of 1 and below.
juce::Font meterFontAtScale(const Style::VxIStyle& style, VxFontId id, float scale)
{
    auto font = style.getFont(id);
    if (scale > 1.0f)
        font.setHeight(font.getHeight() * scale);
    return font;
}
} // namespace

// At width 60, height 200 and scale 1 the bars are 14 wide and 182 high from y = 16, at x = 0 and
// x = 46. The inner bars are 11 by 179 at x = 1.5 and x = 47.5, the caption column is 33 wide at x
// = 13.5, and the areas are 8 by 179 at x = 3 and x = 49, y = 18.
VxMeterSection::Geometry VxMeterSection::computeGeometry(int width, int height, float scale)
{
    Geometry geometry;
    const float S = scale;
    const float W = static_cast<float>(width) * S;
    const float H = static_cast<float>(height) * S;
    geometry.scale = S;
    geometry.width = W;
    geometry.height = H;

    // Cut to whole image pixels: at scale 1.25 the 17.5 becomes 17.
    const auto barW = static_cast<float>(static_cast<int>(14.0f * S));
    const float top = 16.0f * S;
    const float barH = H - top - 2.0f;
    geometry.frames = {juce::Rectangle<float>(0.0f, top, barW, barH),
                       juce::Rectangle<float>(W - barW, top, barW, barH)};

    const float innerTop = top + 1.5f * S;
    // The lower bounds keep the sizes from going negative when the section is very small or not
    // yet laid out.
    const float F = std::max(barW - 3.0f * S, 0.0f);
    const float innerH = std::max(barH - 3.0f * S, 0.0f);
    geometry.innerBars = {juce::Rectangle<float>(1.5f * S, innerTop, F, innerH),
                          juce::Rectangle<float>(W - barW + 1.5f * S, innerTop, F, innerH)};

    // The gap between the two inner bars, less two pixels.
    geometry.captionWidth = (W - barW + 1.5f * S) - (1.5f * S + F) - 2.0f;
    geometry.captionX = W / 2.0f - geometry.captionWidth / 2.0f;

    // Dividing by the scale returns to component pixels, in which paint() works. The live area is
    // 3 units in from the frame on each side, twice the inset of the inner bar.
    const int areaY = juce::roundToInt((top + 1.5f * S) / S);
    const int areaW = juce::roundToInt(std::max(barW - 6.0f * S, 0.0f) / S);
    const int areaH = juce::roundToInt(innerH / S);
    geometry.areas = {juce::Rectangle<int>(juce::roundToInt(3.0f * S / S), areaY, areaW, areaH),
                      juce::Rectangle<int>(juce::roundToInt((W - barW + 3.0f * S) / S), areaY, areaW, areaH)};
    return geometry;
}

// The one-pixel image is a placeholder until the first resized() renders the real background.
VxMeterSection::VxMeterSection()
    : m_background(juce::Image::ARGB, 1, 1, true, juce::NativeImageType())
{
    setName("VxMeterSection");
    m_audio_controller = InterfaceManager::getTypedInterface<VxIAudioController>();
    m_level_gradient = m_style->getColourGradient(VxColourId::ValueGradient);
}

// Uses the display at the desktop origin, or a scale of 1 when none is found.
float VxMeterSection::displayScale()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint({0, 0}))
        return static_cast<float>(display->scale);
    return 1.0f;
}

void VxMeterSection::resized()
{
    const auto geometry = computeGeometry(getWidth(), getHeight(), displayScale());
    renderBackground(geometry);
    m_channel_areas = geometry.areas;

    // The gradient runs upwards from the bottom of the bar. Both areas share the same y and
    // height, so the left one's end points serve both channels.
    const auto& left = m_channel_areas[0];
    m_level_gradient.point1 = {0.0f, static_cast<float>(left.getY() + left.getHeight())};
    m_level_gradient.point2 = {0.0f, static_cast<float>(left.getY())};
}

void VxMeterSection::renderBackground(const Geometry& geometry)
{
    const float S = geometry.scale;
    // An image needs at least one pixel each way, also while the section has no size.
    m_background = juce::Image(juce::Image::ARGB, std::max(juce::roundToInt(geometry.width), 1),
                               std::max(juce::roundToInt(geometry.height), 1), true, juce::NativeImageType());
    juce::Graphics g(m_background);

    const auto scaleFont = meterFontAtScale(*m_style, VxFontId::Tiny, S);
    const auto captionFont = meterFontAtScale(*m_style, VxFontId::Marker, S);

    g.setColour(m_style->getColour(VxColourId::HighlightFill1));
    for (const auto& frame : geometry.frames)
        g.fillRoundedRectangle(frame, 2.0f * S);
    g.setColour(m_style->getColour(VxColourId::HighlightOutline0));
    // A stroke is centred on its path, so the outline is drawn half its width inside the frame to
    // avoid spilling over the edge.
    for (const auto& frame : geometry.frames)
        g.drawRoundedRectangle(frame.reduced(0.5f * S), 0.5f * S, S);

    const float X = geometry.captionX;
    const float I = geometry.captionWidth;
    const float fh = captionFont.getHeight();
    const auto& inner = geometry.innerBars;
    for (const auto& mark : meterScaleMarks)
    {
        // With an inner bar 179 high from y = 17.5, the 0 dB mark falls at 17.5 + 179 / 150 * 50 =
        // 77.2.
        const float y = inner[0].getY() + inner[0].getHeight() / meterScaleSteps * mark.position;
        g.setColour(m_style->getColour(VxColourId::TextDim));
        for (const auto& bar : inner)
            g.drawLine(bar.getX(), y, bar.getX() + bar.getWidth(), y, 0.5f);
        g.setFont(scaleFont);
        g.setColour(m_style->getColour(VxColourId::TextBright));
        g.drawText(juce::String::fromUTF8(mark.label), juce::Rectangle<float>(X, y - S - fh / 2.0f, I, fh),
                   juce::Justification::centred, true);
    }

    g.setFont(captionFont);
    g.setColour(m_style->getColour(VxColourId::AccentSecondary));
    g.drawText("VU", juce::Rectangle<float>(X, 0.0f, I, fh), juce::Justification::centred, true);
    g.setColour(m_style->getColour(VxColourId::TextBright));
    const float F = inner[0].getWidth();
    // The text box is as wide as the caption column but centred on the bar, since the bar itself
    // may be too narrow for the letter.
    g.drawText("L", juce::Rectangle<float>(inner[0].getX() + F / 2.0f - I / 2.0f, 0.0f, I, fh),
               juce::Justification::centred, true);
    g.drawText("R", juce::Rectangle<float>(inner[1].getX() + F / 2.0f - I / 2.0f, 0.0f, I, fh),
               juce::Justification::centred, true);
}

void VxMeterSection::paint(juce::Graphics& g)
{
    if (m_background.isValid() && !g.getClipBounds().isEmpty())
        g.drawImage(m_background, getLocalBounds().toFloat(), juce::RectanglePlacement::centred);

    // Muting replaces both bars and returns early, so no readings are taken and no clip is latched
    // meanwhile; latches already set show again afterwards.
    if (m_audio_controller->isMuted())
    {
        paintMuted(g);
        return;
    }
    for (int channel = 0; channel < 2; ++channel)
        paintChannel(g, channel);
}

void VxMeterSection::paintMuted(juce::Graphics& g) const
{
    static const std::array<const char*, 5> letters{"M", "U", "T", "E", "D"};
    for (const auto& area : m_channel_areas)
    {
        g.setColour(m_style->getColour(VxColourId::Error));
        g.fillRect(area);
        g.setFont(m_style->getFont(VxFontId::Body));
        g.setColour(juce::Colours::white);
        // Stacks the letters downwards, the first baseline 50 pixels below the top of the area and
        // the last at 50 + 4 * 15 = 110.
        for (size_t i = 0; i < letters.size(); ++i)
            g.drawSingleLineText(letters[i], static_cast<int>(static_cast<float>(area.getX()) + 1.5f),
                                 area.getY() + 50 + 15 * static_cast<int>(i), juce::Justification::left);
    }
}

void VxMeterSection::paintChannel(juce::Graphics& g, int channel)
{
    const auto& area = m_channel_areas[static_cast<size_t>(channel)];
    const float v = m_audio_controller->getCurrentVUValue(channel);
    const float p = m_audio_controller->getCurrentPeakHoldValue(channel);

    const float vc = juce::jlimit(meterLowestLevel, meterHighestLevel, v);
    // Distance from the top of the area to the top of the bar. A reading of 1.0 in an area 179
    // high gives 0.333 * 179, rounded to 60, so the lower 119 pixels are filled.
    const int offset = std::min(area.getHeight(),
                                juce::roundToInt((1.0f - vc / meterFullScale) * static_cast<float>(area.getHeight())));
    {
        // The whole area is filled through a clip, so each height keeps its gradient colour
        // whatever the level. The saved state lifts the clip again before the peak mark and clip
        // indicator, which may lie above the bar.
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(area.getX(), area.getY() + offset, area.getWidth(), area.getHeight() - offset);
        // A negative reading is clamped to the lowest level and shows as a short stub in the
        // neutral colour.
        if (v < 0.0f)
            g.setColour(m_style->getColour(VxColourId::Neutral));
        else
            g.setGradientFill(m_level_gradient);
        g.fillRect(area);
    }

    // A peak of zero or less draws no mark. Otherwise it uses the bar's clamping and scale, so a
    // peak of 1.2 in an area 179 high sits 0.2 * 179 = 35.8 pixels below the top.
    if (p > 0.0f)
    {
        g.setColour(m_style->getColour(VxColourId::AccentSecondary));
        const float t = juce::jlimit(meterLowestLevel, meterHighestLevel, p);
        g.fillRoundedRectangle(static_cast<float>(area.getX()),
                               (1.0f - t / meterFullScale) * static_cast<float>(area.getHeight())
                                   + static_cast<float>(area.getY()),
                               static_cast<float>(area.getWidth()), 2.0f, 1.0f);
    }

    // The reading is a float: the float nearest +3 dB lies just above the double constant, so the comparison
    // is made at the reading's precision and a reading of exactly +3 dB does not latch.
    if (v > static_cast<float>(clipLevel))
        m_clip_latches[static_cast<size_t>(channel)] = true;
    // Tests the latch and not the reading, so the indicator remains after the level has dropped.
    if (m_clip_latches[static_cast<size_t>(channel)])
    {
        g.setColour(m_style->getColour(VxColourId::Error));
        g.fillRoundedRectangle(static_cast<float>(area.getX()), static_cast<float>(area.getY() + 2),
                               static_cast<float>(area.getWidth()), static_cast<float>(area.getWidth() / 2), 1.0f);
    }
}

void VxMeterSection::mouseDown(const juce::MouseEvent& /*event*/)
{
    clearHoldFlags();
}

// If a reading is still above the clip level, the repaint requested here latches that channel
// again at once.
void VxMeterSection::clearHoldFlags()
{
    m_clip_latches = {false, false};
    repaint();
}
} // namespace VX::UI
