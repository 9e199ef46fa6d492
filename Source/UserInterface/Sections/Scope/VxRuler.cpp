/*
 * Sizes, places and draws a draggable scale whose length follows the unit, the zoom factor and the
 * pixels per millimetre. The layout in resized() computes the width and then restores the centre
 * from fractions of the parent's size, which centre() and the end of a drag refresh. Setting the
 * zoom factor or the unit only stores the value, so the new width takes effect with the next
 * layout, for example through setPixelsPerMillimetre(). Painting derives labels and ticks from the
 * current width with one shared position formula, so they line up.
 */
#include "UserInterface/Sections/Scope/VxRuler.h"

#include "InterfaceManagement/InterfaceManager.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxStringConverter.h"

#include <cmath>
#include <functional>

namespace VX::UI
{
namespace
{
constexpr int kRulerHeight = 35;
// Lengths covered at zoom factor 1, matched to labelValues(): 200 mm / 200 is 1 mm, labelled 500
// to 500 micrometres, and 203.2 mm / 200 is 1.016 mm or 40 mil, labelled 20 to 20. Changing a span
// or a label list alone would make the scale read wrongly.
constexpr float kMetricSpanMillimetres = 200.0f;
constexpr float kImperialSpanMillimetres = 203.2f;
} // namespace

VxRuler::VxRuler() : m_command_handler(InterfaceManager::getTypedInterface<VxICommandHandler>())
{
}

void VxRuler::setPixelsPerMillimetre(float pixelsPerMillimetre)
{
    m_pixels_per_millimetre = pixelsPerMillimetre;
    resized();
}

void VxRuler::resized()
{
    const float span = m_metric ? kMetricSpanMillimetres : kImperialSpanMillimetres;
    // The margin at both ends makes room for the outer labels and the unit: 600 pixels of scale
    // give a width of 700.
    const float width = span * m_pixels_per_millimetre / static_cast<float>(m_zoom_factor)
                        + static_cast<float>(2 * m_margin);
    // A changed size makes JUCE call resized() again from in here; the nested call computes the
    // same size, so the recursion stops there. Any size set from outside is replaced by this one.
    setSize(static_cast<int>(width), kRulerHeight);

    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    if (!m_placed)
    {
        // Until the parent has an area there is no position worth keeping: centre again next time.
        centre();
        m_placed = parent->getWidth() > 0 && parent->getHeight() > 0;
        return;
    }
    setCentrePosition(static_cast<int>(m_centre_fraction_x * static_cast<float>(parent->getWidth())),
                      static_cast<int>(m_centre_fraction_y * static_cast<float>(parent->getHeight())));
}

void VxRuler::centre()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    const int centreX = parent->getWidth() / 2;
    // Puts the lower edge, where the ticks stand, above the middle: for a parent height of 600 and
    // a ruler height of 35, centreY is 272, the top 255 and the bottom 290.
    const int centreY = (parent->getHeight() - getHeight()) / 2 - 10;
    setTopLeftPosition(centreX - getWidth() / 2, centreY - getHeight() / 2);
    storePosition();
}

void VxRuler::storePosition()
{
    // A parent without an area has no fractions to offer; the last ones stay.
    auto* parent = getParentComponent();
    if (parent == nullptr || parent->getWidth() <= 0 || parent->getHeight() <= 0)
        return;
    const auto bounds = getBounds().toFloat();
    m_centre_fraction_x = (bounds.getX() + bounds.getWidth() * 0.5f) / static_cast<float>(parent->getWidth());
    m_centre_fraction_y = (bounds.getY() + bounds.getHeight() * 0.5f) / static_cast<float>(parent->getHeight());
}

void VxRuler::mouseDown(const juce::MouseEvent& event)
{
    m_dragger.startDraggingComponent(this, event);
}

void VxRuler::mouseDrag(const juce::MouseEvent& event)
{
    const int vertical = getHeight() + 5;
    const int horizontal = getWidth() / 2;
    // The amounts are in the order top, left, bottom, right. A vertical amount above the ruler's
    // own height keeps it wholly inside the parent, while up to half its width may leave at either
    // side.
    m_constrainer.setMinimumOnscreenAmounts(vertical, horizontal, vertical, horizontal);
    m_dragger.dragComponent(this, event, &m_constrainer);
}

void VxRuler::mouseUp(const juce::MouseEvent& /*event*/)
{
    // The fractions change only on release, so a layout during a drag still works from the earlier
    // centre.
    storePosition();
}

void VxRuler::mouseDoubleClick(const juce::MouseEvent& /*event*/)
{
    m_command_handler->executeCommand(AnalysisCenterScopeRuler);
}

juce::Array<int> VxRuler::labelValues() const
{
    // Values count outwards from the zero in the middle, hence no signs. Their even steps must add
    // up to the span: at zoom 50, eight steps of 500 make 4000 micrometres, which is 200 mm / 50.
    if (m_metric)
    {
        switch (m_zoom_factor)
        {
            case 200: return {500, 400, 300, 200, 100, 0, 100, 200, 300, 400, 500};
            case 100: return {1000, 800, 600, 400, 200, 0, 200, 400, 600, 800, 1000};
            case 50: return {2000, 1500, 1000, 500, 0, 500, 1000, 1500, 2000};
            default: break;
        }
    }
    else
    {
        switch (m_zoom_factor)
        {
            case 200: return {20, 15, 10, 5, 0, 5, 10, 15, 20};
            case 100: return {40, 30, 20, 10, 0, 10, 20, 30, 40};
            case 50: return {80, 60, 40, 20, 0, 20, 40, 60, 80};
            default: break;
        }
    }
    VX_ASSERT(!"Unexpected Zoom Factor");
    return {};
}

bool VxRuler::hasFiveStepMediumTicks() const
{
    // Chooses round subdivisions: a step of 500 micrometres splits into five of 100, a step of 5
    // mil into five of 1, whereas 100 micrometres or 10 mil are halved.
    return m_metric ? m_zoom_factor == 50 : m_zoom_factor != 100;
}

float VxRuler::tickPosition(int index, int count) const
{
    const float span = static_cast<float>(getWidth() - 2 * m_margin);
    // The count includes both end ticks, so it must be at least 2. With a width of 700, tick 1 of
    // 11 stands at 600 / 10 + 50 = 110.
    const float x = static_cast<float>(index) * span / static_cast<float>(count - 1) + static_cast<float>(m_margin);
    // Rounds down to quarter pixels: 105.7 becomes 105.5.
    return std::floor(x * 4.0f) / 4.0f;
}

void VxRuler::paintTicks(juce::Graphics& g, int count, int height, const std::function<bool(int)>& skip) const
{
    const float top = static_cast<float>(getHeight() - height);
    for (int index = 0; index < count; ++index)
        if (!skip(index))
            g.fillRect(tickPosition(index, count), top, 1.0f, static_cast<float>(height));
}

void VxRuler::paint(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x66)));
    // Covers x from 30 to width - 7, reaching further out on the right because the unit stands
    // beyond the last label.
    g.fillRect(30, 0, width - 37, height);

    const auto labels = labelValues();
    g.setColour(m_style->getColour(Style::VxColourId::Text));
    g.setFont(m_style->getFont(Style::VxFontId::Small));

    const int count = labels.size();
    for (int index = 0; index < count; ++index)
    {
        const float x = tickPosition(index, count);
        g.fillRect(x, static_cast<float>(height - 10), 1.0f, 10.0f);
        g.drawText(juce::String(labels[index]), static_cast<int>(x - 25.0f), height - 30, 50, 20,
                   juce::Justification::centredTop, true);
    }

    const auto unit = m_metric ? Util::VxStringConverter::getUTF8Character(Util::VxUTF8Character::Micrometre)
                               : juce::String("mil");
    g.drawText(unit, width - m_margin, height - 30, 50, 20, juce::Justification::centredTop, true);

    // No labels means no step to subdivide; background and unit are already drawn.
    if (count == 0)
        return;
    if (hasFiveStepMediumTicks())
    {
        // Nine labels give 41 medium and 81 fine positions, five and ten per label step. Each pass
        // skips the places where a taller tick already stands, here every second fine one.
        paintTicks(g, 5 * count - 4, 8, [](int index) { return index % 5 == 0; });
        paintTicks(g, 10 * count - 9, 6, [](int index) { return index % 10 == 0 || index % 2 == 0; });
    }
    else
    {
        // Eleven labels give 21 medium and 101 fine positions; the medium tick falls on every
        // fifth fine one.
        paintTicks(g, 2 * count - 1, 8, [](int index) { return index % 2 == 0; });
        paintTicks(g, 10 * count - 9, 6, [](int index) { return index % 10 == 0 || index % 5 == 0; });
    }
}
} // namespace VX::UI
