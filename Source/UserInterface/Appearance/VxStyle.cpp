/*
 * Fills maps of drawables, colours, dimensions and fonts from constant tables and embedded
 * resource data, then serves them by id and paints frames with the frame and highlight colours.
 * initialise() has to run before the map getters, which assert that the id is present and then use
 * at(), which throws for an absent one. Icons are parsed during initialisation, while PNG pictures
 * decode on threads and wait in m_pending_pictures until getDrawable() first asks for them.
 * m_pictures_mutex guards that hand-over.
 */
#include "UserInterface/Appearance/VxStyle.h"

#include "UserInterface/Appearance/VxFreeTypeTypeface.h"
#include "UserInterface/Appearance/VxStyleResources.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <array>
#include <future>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace VX::UI::Style
{
namespace
{
// A file's position plus one is its drawable id: "info.svg" is 1, "tone_arm.png" 46 and
// "about_logo.png" 50. Inserting or moving a name shifts the ids after it, so VxDrawableId has to
// change with it.
constexpr const char* styleDrawableFiles[] = {
    "info.svg",         "warning.svg",      "error.svg",         "marker.svg",        "playhead.svg",
    "add_file.svg",     "add_side.svg",     "analog.svg",        "cancel.svg",        "controls.svg",
    "delete.svg",       "depth.svg",        "details.svg",       "digital.svg",       "edit.svg",
    "effects.svg",      "groove.svg",       "export.svg",        "filter.svg",        "help.svg",
    "land.svg",         "legend.svg",       "list.svg",          "locked.svg",        "open.svg",
    "play.svg",         "power.svg",        "process.svg",       "reset.svg",         "ruler.svg",
    "save.svg",         "save_preset.svg",  "scope.svg",         "seek_back.svg",     "seek_forward.svg",
    "settings.svg",     "skip_back.svg",    "skip_forward.svg",  "unlocked.svg",      "velocity.svg",
    "width.svg",        "zoom_full.svg",    "zoom_in.svg",       "zoom_out.svg",      "zoom_toggle.svg",
    "tone_arm.png",     "twelve_inch.png",  "ten_inch.png",      "seven_inch.png",    "about_logo.png",
};

// A colour is either a literal ARGB value or, with a brightness of 0 or more, that grey level derived
// from opaque white.
struct StyleColourEntry
{
    juce::uint32 argb;
    float greyBrightness;
};

// Negative, so it fails the greyBrightness >= 0 test in styleColourAt() and the entry's argb is
// used.
constexpr float literal = -1.0f;

// Colour id n is at index n - 1. Entries 21 and 31 only hold the place of colours computed in
// styleColourAt(); read directly they would be transparent black.
constexpr StyleColourEntry styleColourTable[] = {
    {0xFFD8D852, literal}, {0xFF79C4E4, literal}, {0, 0.5f},  {0xFF1B1B1B, literal}, {0xFF1A1A1A, literal},
    {0xFF1C1C1C, literal}, {0, 0.2f},             {0, 0.2f},  {0, 0.3f},             {0, 0.25f},
    {0, 0.35f},            {0, 0.05f},            {0, 0.25f}, {0, 0.3f},             {0, 0.15f},
    {0, 0.75f},            {0xFF272727, literal}, {0xFF101010, literal}, {0xFF1A1A1A, literal},
    {0xFF000000, literal}, {0, literal} /* 21, derived below */, {0, 0.15f}, {0, 0.1f}, {0, 0.75f},
    {0, 0.85f},            {0, 0.35f},            {0, 0.75f}, {0, 0.25f},            {0, 0.2f},
    {0, 0.25f},            {0, literal} /* 31, derived below */, {0xFF02A67B, literal}, {0, 0.22f},
    {0, 0.75f},            {0xFFE10B0B, literal}, {0, 0.35f}, {0, 0.2f},             {0xFFD8D852, literal},
    {0xFFDBAD03, literal}, {0xFFE10B0B, literal},
};
// The loop in initialiseColours() runs to 40, so an added colour needs both numbers raised.
static_assert(std::size(styleColourTable) == 40);

// Keyed by id, so the order of the rows is free; emplace() keeps the first of two rows with the
// same id.
constexpr std::pair<VxDimensionId, float> styleDimensionTable[] = {
    {VxDimensionId::MainWindowWidth, 1280.0f},     {VxDimensionId::Extent2000, 2000.0f},
    {VxDimensionId::MainWindowAspectRatio, 1.5f},  {VxDimensionId::OuterMargin, 25.0f},
    {VxDimensionId::InnerMargin, 20.0f},           {VxDimensionId::Spacing, 10.0f},
    {VxDimensionId::SmallSpacing, 5.0f},           {VxDimensionId::Extent320, 320.0f},
    {VxDimensionId::Extent30, 30.0f},              {VxDimensionId::LabelWidth, 100.0f},
    {VxDimensionId::RowHeight, 25.0f},             {VxDimensionId::SegmentHeight, 23.0f},
    {VxDimensionId::ToggleSize, 15.0f},            {VxDimensionId::ControlTitleHeight, 21.0f},
    {VxDimensionId::DropdownHeight, 24.0f},        {VxDimensionId::Extent240, 240.0f},
    {VxDimensionId::ValueLabelHeight, 23.0f},      {VxDimensionId::SwitchWidth, 30.0f},
    {VxDimensionId::ListRowHeight, 20.0f},         {VxDimensionId::MarkerSize, 14.0f},
    {VxDimensionId::PlayheadSize, 14.0f},          {VxDimensionId::WaveformRulerHeight, 25.0f},
    {VxDimensionId::TooltipMaxWidth, 300.0f},
};

// The values index styleTypefaceFiles and the array of base fonts, so the order here has to match
// the file names; TypefaceCount stays last to give their size.
enum StyleTypeface
{
    Regular,
    Medium,
    SemiBold,
    ExtraCondensedSemiBold,
    Mono,
    TypefaceCount
};

constexpr const char* styleTypefaceFiles[TypefaceCount] = {
    "NotoSansDisplay-Regular.ttf", "NotoSansDisplay-Medium.ttf", "NotoSansDisplay-SemiBold.ttf",
    "NotoSansDisplay-ExtraCondensedSemiBold.ttf", "NotoMono-Regular.ttf"};

// By font id, from 0.
constexpr std::pair<StyleTypeface, float> styleFontTable[] = {
    {ExtraCondensedSemiBold, 24.0f}, {ExtraCondensedSemiBold, 18.0f}, {SemiBold, 12.0f}, {Regular, 11.0f},
    {Regular, 10.0f}, {Mono, 11.0f},     {Regular, 10.0f}, {Regular, 11.0f}, {SemiBold, 14.0f}, {Regular, 11.0f},
    {Medium, 14.0f},  {Regular, 10.0f},  {Medium, 11.0f},  {Regular, 11.0f}, {Mono, 11.0f},     {Mono, 18.0f},
    {Mono, 24.0f},    {Regular, 9.0f},   {Medium, 10.0f},  {Regular, 10.0f}, {Regular, 10.0f},  {Regular, 12.0f},
};
static_assert(std::size(styleFontTable) == 22);

juce::Colour styleColourAt(int id)
{
    const auto& entry = styleColourTable[id - 1];
    if (id == static_cast<int>(VxColourId::HighlightOutline1))
        return juce::Colour(0xFF575732).withAlpha(0.5f);
    // The accent's hue and brightness at full saturation. It reads the accent's argb straight from
    // the table, so AccentSecondary has to stay a literal entry: a grey one has an argb of 0.
    if (id == static_cast<int>(VxColourId::CurveBlue))
        return juce::Colour(styleColourTable[static_cast<int>(VxColourId::AccentSecondary) - 1].argb).withSaturation(1.0f);
    // A brightness of exactly 0 counts as grey too, and gives opaque black.
    if (entry.greyBrightness >= 0.0f)
        return juce::Colours::white.withBrightness(entry.greyBrightness);
    return juce::Colour(entry.argb);
}

// Tries the FreeType typeface first and falls back to JUCE's own loader for the same bytes when
// that returns null.
juce::Typeface::Ptr styleTypefaceFromResource(const char* fileName)
{
    const auto data = styleResourceData(fileName);
    if (auto typeface = VxFreeTypeTypeface::fromEmbeddedData(data.data, data.size))
        return typeface;
    return juce::Typeface::createSystemTypefaceFor(data.data, data.size);
}

// Moves each edge inwards, with the size held at 0 or more: a width of 4 with an inset of 3
// becomes 0, not -2.
juce::Rectangle<float> styleInset(const juce::Rectangle<float>& area, float inset)
{
    return {area.getX() + inset, area.getY() + inset, std::max(area.getWidth() - 2.0f * inset, 0.0f),
            std::max(area.getHeight() - 2.0f * inset, 0.0f)};
}
} // namespace

void VxStyle::initialise()
{
    initialiseDrawables();
    initialiseColours();
    initialiseDimensions();
    initialiseFonts();
}

void VxStyle::initialiseDrawables()
{
    // Decoding the large pictures is most of the style's start-up, and most of them are not shown at start
    // (the other record sizes, the about box's logo): each is decoded on a thread of its own and waited for
    // only when it is first asked for. The icons are parsed here; the drawables themselves are components.
    int id = 0;
    for (const auto* fileName : styleDrawableFiles)
    {
        // Counted before the skip below, so the ids stay in step with the table even when an entry
        // is already there.
        ++id;
        // On a repeated call this keeps the existing drawables and starts no second decoding.
        if (m_drawables.find(id) != m_drawables.end())
            continue;
        const auto data = styleResourceData(fileName);
        const bool isPicture = data.data != nullptr && juce::String(fileName).endsWithIgnoreCase(".png");
        // The thread gets a copy of the pointer and size, not of the bytes, so the resource data
        // has to outlive the decoding. The raw data is kept beside the future for the fallback in
        // finishPicture().
        if (isPicture)
            m_pending_pictures.emplace(
                id, PendingPicture{std::async(std::launch::async,
                                              [data] { return juce::ImageFileFormat::loadFrom(data.data, data.size); }),
                                   data.data, data.size});
        // A pending picture gets a null slot now, so that getDrawable() finds its id and
        // finishPicture() has a place to fill. A file without data also gets null, and keeps it.
        m_drawables.emplace(id, isPicture || data.data == nullptr
                                    ? nullptr
                                    : juce::Drawable::createFromImageData(data.data, data.size));
    }
}

// Turns a pending picture into its drawable, and returns at once for icons and for pictures
// already finished. The lock is held while waiting for the decoder, so a second caller waits here
// and then finds nothing pending.
void VxStyle::finishPicture(int id) const
{
    const std::lock_guard<std::mutex> lock(m_pictures_mutex);
    const auto pending = m_pending_pictures.find(id);
    if (pending == m_pending_pictures.end())
        return;
    // Blocks until the decoding thread is done. A future gives its result only once, which holds
    // because the entry is erased below under the same lock.
    const auto image = pending->second.image.get();
    auto& drawable = m_drawables.at(id);
    // When the decoder gave no valid image, the raw bytes are tried again as any drawable format;
    // the result may still be null.
    if (image.isValid())
        drawable = std::make_unique<juce::DrawableImage>(image);
    else
        drawable = juce::Drawable::createFromImageData(pending->second.data, pending->second.size);
    m_pending_pictures.erase(pending);
}

void VxStyle::initialiseColours()
{
    for (int id = 1; id <= 40; ++id)
        m_colours.emplace(id, styleColourAt(id));

    // Only the colour stops are set. Whoever fills with this gradient has to set its end points
    // and its radial flag on a copy first.
    juce::ColourGradient gradient;
    gradient.addColour(0.0, juce::Colour(0xFF004079));
    gradient.addColour(0.5, juce::Colour(0xFF5DDF7D));
    gradient.addColour(1.0, juce::Colour(0xFFE42513));
    m_colour_gradients.emplace(static_cast<int>(VxColourId::ValueGradient), gradient);
}

void VxStyle::initialiseDimensions()
{
    for (const auto& [id, value] : styleDimensionTable)
        m_dimensions.emplace(static_cast<int>(id), value);
}

void VxStyle::initialiseFonts()
{
    // Each typeface file is loaded once here and shared by the font ids that use it: 22 fonts come
    // from 5 typefaces.
    std::array<juce::Font, TypefaceCount> typefaceFonts;
    for (int index = 0; index < TypefaceCount; ++index)
        typefaceFonts[static_cast<std::size_t>(index)] = juce::Font(styleTypefaceFromResource(styleTypefaceFiles[index]));

    // Font ids start at 0, unlike drawable and colour ids, which start at 1.
    int id = 0;
    for (const auto& [typeface, points] : styleFontTable)
    {
        const auto& base = typefaceFonts[static_cast<std::size_t>(typeface)];
        // The table holds points, but JUCE fonts are sized by height, so the points are divided by
        // the typeface's own factor: with a factor of 0.75, 12 points become a height of 16. Two
        // typefaces at the same points can therefore differ in height.
        m_fonts.emplace(id++, base.withHeight(points / base.getTypefacePtr()->getHeightToPointsFactor()));
    }
}

// Leaves the maps filled, so the getters still answer after it.
void VxStyle::release()
{
}

const juce::Font& VxStyle::getFont(VxFontId fontId) const
{
    const auto id = static_cast<int>(fontId);
    VX_ASSERT(m_fonts.find(id) != m_fonts.end());
    return m_fonts.at(id);
}

// Loads from the resource instead of taking a font from m_fonts, so it does not depend on
// initialise().
juce::Typeface::Ptr VxStyle::getDefaultTypeface() const
{
    return styleTypefaceFromResource(styleTypefaceFiles[Regular]);
}

const juce::Colour& VxStyle::getColour(VxColourId colourId) const
{
    const auto id = static_cast<int>(colourId);
    VX_ASSERT(m_colours.find(id) != m_colours.end());
    return m_colours.at(id);
}

// ValueGradient is the one id that initialiseColours() stores here.
const juce::ColourGradient& VxStyle::getColourGradient(VxColourId colourId) const
{
    const auto id = static_cast<int>(colourId);
    VX_ASSERT(m_colour_gradients.find(id) != m_colour_gradients.end());
    return m_colour_gradients.at(id);
}

// The first request for a picture can block until it is decoded. The style keeps ownership, and
// the pointer is null when the file had no data or could not be read, so callers have to check it.
const std::unique_ptr<juce::Drawable>& VxStyle::getDrawable(VxDrawableId drawableId) const
{
    const auto id = static_cast<int>(drawableId);
    VX_ASSERT(m_drawables.find(id) != m_drawables.end());
    finishPicture(id);
    return m_drawables.at(id);
}

float VxStyle::getDimension(VxDimensionId dimensionId) const
{
    const auto id = static_cast<int>(dimensionId);
    VX_ASSERT(m_dimensions.find(id) != m_dimensions.end());
    return m_dimensions.at(id);
}

void VxStyle::drawRaisedFrame(juce::Graphics& g, const juce::Rectangle<float>& area) const
{
    g.setColour(getColour(VxColourId::FrameFill));
    g.fillRoundedRectangle(area, 3.0f);
    g.setColour(getColour(VxColourId::FrameDark));
    // A 1.5 wide line centred 0.75 inside the edge covers 0 to 1.5, so it stays within the area.
    // The light line drawn next covers 1 to 2 and overlaps its inner 0.5, which makes the order
    // matter.
    g.drawRoundedRectangle(styleInset(area, 0.75f), 2.0f, 1.5f);
    g.setColour(getColour(VxColourId::FrameLight));
    g.drawRoundedRectangle(styleInset(area, 1.5f), 1.5f, 1.0f);
}

// Stacks three filled ellipses from large to small, each leaving a 1.5 wide ring of the one
// beneath: an area 20 wide gets ellipses of 20, 17 and 14.
void VxStyle::drawSunkenFrame(juce::Graphics& g, const juce::Rectangle<float>& area) const
{
    g.setColour(getColour(VxColourId::FrameDark));
    g.fillEllipse(area);
    g.setColour(getColour(VxColourId::FrameLight));
    g.fillEllipse(styleInset(area, 1.5f));
    g.setColour(getColour(VxColourId::FrameFill));
    g.fillEllipse(styleInset(area, 3.0f));
}

// The variants are added to the ids of HighlightFill0 and HighlightOutline0, so the variants of
// each have to stay consecutive in VxColourId. A number past the last variant picks whatever
// colour id follows.
void VxStyle::drawHighlightFrame(juce::Graphics& g, const juce::Rectangle<float>& area, juce::uint8 outlineVariant,
                                 juce::uint8 fillVariant) const
{
    g.setColour(getColour(static_cast<VxColourId>(static_cast<int>(VxColourId::HighlightFill0) + fillVariant)));
    g.fillRoundedRectangle(area, 1.0f);
    g.setColour(getColour(static_cast<VxColourId>(static_cast<int>(VxColourId::HighlightOutline0) + outlineVariant)));
    g.drawRoundedRectangle(styleInset(area, 0.5f), 1.0f, 1.0f);
}

void VxStyle::drawSeparator(juce::Graphics& g, const juce::Rectangle<float>& area) const
{
    g.setColour(getColour(VxColourId::FrameFill));
    g.fillRect(juce::Rectangle<float>(area.getX(), area.getY(), area.getWidth(), 1.0f));
}
} // namespace VX::UI::Style
