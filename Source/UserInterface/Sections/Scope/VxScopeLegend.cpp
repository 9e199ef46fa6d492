/*
 * Draws the colour bar of the scope legend and fills in the four labels around it. update() reads
 * the display units, the basic groove width and the warning thresholds under a read lock, turns
 * them into texts through ScopeFormat and ends with resized(). resized() measures the labels from
 * those texts, places them and may change the component's own width, so the legend grows and
 * shrinks with its content. paint() uses the bar rectangle and gradient points that resized() left
 * behind, so a layout pass has to come before the bar can appear.
 */
#include "UserInterface/Sections/Scope/VxScopeLegend.h"

#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "UserInterface/Sections/Scope/VxScopeNumberFormat.h"
#include "Utilities/VxStringConverter.h"

#include <cmath>

namespace VX::UI
{
namespace
{
constexpr int kLegendBarWidth = 100;
// Mils in one millimetre: a mil is 0.0254 mm, and 1 / 0.0254 equals 5000 / 127, about 39.37. A
// length of 0.05 mm thus prints as "1.97".
constexpr double scopeLegendMilsPerMillimetre = 5000.0 / 127.0;
} // namespace

VxScopeLegend::VxScopeLegend()
    : m_bar_gradient(m_style->getColourGradient(Style::VxColourId::ValueGradient))
{
    for (auto* label : {&m_name_label, &m_unit_label, &m_left_value_label, &m_right_value_label})
    {
        label->setFont(m_style->getFont(Style::VxFontId::Small));
        // fitToText() makes a label exactly as wide as its text, so the default label border has
        // to go; it would take room from the text and cut it short.
        label->setBorderSize({});
        label->setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::Text));
        addAndMakeVisible(*label);
    }
    // Must follow the loop, which gives all four labels the plain text colour.
    m_name_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::AccentSecondary));
}

void VxScopeLegend::paint(juce::Graphics& g)
{
    // An alpha of 0xB2 is about 70 percent, so what lies behind the panel still shows through.
    g.setColour(m_style->getColour(Style::VxColourId::HighlightFill1).withAlpha(static_cast<juce::uint8>(0xB2)));
    g.fillRoundedRectangle(1.0f, 1.0f, static_cast<float>(getWidth() - 2), static_cast<float>(getHeight() - 2), 1.0f);
    g.setGradientFill(m_bar_gradient);
    g.fillRect(m_bar_rectangle);
}

void VxScopeLegend::fitToText(juce::Label& label) const
{
    const auto font = label.getFont();
    // Rounded up, since a width of 41.2 cut to 41 would be too narrow for the text.
    label.setSize(static_cast<int>(std::ceil(font.getStringWidthFloat(label.getText()))),
                  static_cast<int>(font.getHeight()));
}

void VxScopeLegend::resized()
{
    const int spacing = static_cast<int>(m_style->getDimension(Style::VxDimensionId::Spacing));
    const int smallSpacing = static_cast<int>(m_style->getDimension(Style::VxDimensionId::SmallSpacing));

    const float barX = static_cast<float>(getX());
    const float barY = static_cast<float>(getHeight() / 4) + 0.5f;
    m_bar_rectangle = {barX, barY, static_cast<float>(kLegendBarWidth), static_cast<float>(getHeight() / 2)};
    // Both gradient points share one y, so the colours run purely from left to right. They have to
    // move together with the rectangle, or the gradient would no longer span the bar.
    m_bar_gradient.point1 = {barX, barY};
    m_bar_gradient.point2 = {barX + static_cast<float>(kLegendBarWidth), barY};

    for (auto* label : {&m_name_label, &m_unit_label, &m_left_value_label, &m_right_value_label})
        fitToText(*label);

    // The name starts just right of the bar; the values stand over the bar's two ends, the unit after the name.
    const int nameX = spacing + kLegendBarWidth + smallSpacing;
    const int nameY = (getHeight() - m_name_label.getHeight()) / 2;
    m_name_label.setTopLeftPosition(nameX, nameY);
    // Placed from the name's right edge, so the name needs its size and position first.
    m_unit_label.setTopLeftPosition(m_name_label.getRight() + smallSpacing, nameY);
    m_right_value_label.setTopLeftPosition(nameX - m_right_value_label.getWidth() - spacing, nameY);
    m_left_value_label.setTopLeftPosition(nameX - kLegendBarWidth, nameY);

    // The width depends on the texts and the style only, not on the current width. setSize() calls
    // resized() again when the size changes; that second pass computes the same width, and the
    // comparison ends the recursion.
    const int width = 4 * spacing + m_name_label.getWidth() + kLegendBarWidth + m_unit_label.getWidth();
    if (width != getWidth())
        setSize(width, getHeight());
}

void VxScopeLegend::update(Data::VxAnalysisParameter parameter)
{
    using namespace ProjectHandling;
    using Data::VxAnalysisParameter;
    // The lock is created open and only tried, so a busy project never makes the message thread
    // wait here. Once taken, it is held to the end of the method, as the settings are used by
    // reference.
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(AccessType::Read))
        return;
    const auto& access = lock.getAccess();

    m_name_label.setText(Resources::translateEnumValue(parameter), juce::dontSendNotification);
    const bool metric =
        access.getApplicationSettings().m_general.m_display_units.get() == Data::VxDisplayUnits::Metric;
    const auto& settings = access.getProjectSettings();
    const auto& analysis = settings.m_analysis;
    const double basicWidth = settings.m_layout.m_groove.m_basic_width.get().value();

    // Lengths in millimetres: micrometres as whole or general numbers, mils with two digits.
    const auto length = [metric](double millimetres, bool truncate) {
        // With metric units 0.05 mm becomes 50 either way, while 0.0255 mm gives "25" when
        // truncated and "25.5" in general notation.
        if (!metric)
            return ScopeFormat::fixed(millimetres * scopeLegendMilsPerMillimetre, 2);
        return truncate ? ScopeFormat::truncated(millimetres * 1000.0) : ScopeFormat::general(millimetres * 1000.0);
    };
    const juce::String lengthUnit = metric ? "um" : "mil";

    switch (parameter)
    {
        case VxAnalysisParameter::Width:
            setTexts(length(basicWidth, true), length(analysis.m_groove_width_warning_threshold.get().value(), true),
                     lengthUnit);
            break;
        case VxAnalysisParameter::Depth:
            // Depth is taken as half the width, as in a groove whose walls meet at a right angle:
            // a basic width of 0.05 mm starts the scale at 25 um.
            setTexts(length(basicWidth * 0.5, false),
                     length(analysis.m_groove_depth_warning_threshold.get().value(), false), lengthUnit);
            break;
        case VxAnalysisParameter::Land:
        {
            const double threshold = analysis.m_land_width_warning_threshold.get().value();
            // The land scale runs downwards, because a small land is the critical one: a threshold
            // of 0.02 mm gives 40 at the left and 20 at the right.
            setTexts(length(threshold * 2.0, false), length(threshold, false), lengthUnit);
            break;
        }
        case VxAnalysisParameter::Velocity:
            // Velocity is printed as stored; the choice between metric units and mils affects
            // lengths only.
            setTexts("0", ScopeFormat::truncated(analysis.m_stylus_velocity_warning_threshold.get().value()), "cmps");
            break;
        default: break;
    }
    // New texts do not resize the component by themselves, so the layout is run by hand to fit the
    // labels.
    resized();
}

void VxScopeLegend::setTexts(const juce::String& left, const juce::String& right, const juce::String& unitKey)
{
    m_left_value_label.setText(left, juce::dontSendNotification);
    m_right_value_label.setText(right, juce::dontSendNotification);
    m_unit_label.setText("[" + Util::VxStringConverter::getUnitSymbol(unitKey) + "]", juce::dontSendNotification);
}
} // namespace VX::UI
