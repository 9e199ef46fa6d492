/*
 * Stacks the added controls below a title, or spreads them along one row, and sets the group's own
 * height to fit. Controls and sizes are parallel arrays, filled by addControl and emptied by
 * clearControls. The direction must be set before controls are added, since it decides how a size
 * of 0 is stored.
 */
#include "UserInterface/Controls/VxControlGroup.h"

#include "UserInterface/Common/VxLayout.h"

namespace VX::UI
{
namespace
{
constexpr int controlGroupGap = 10;
} // namespace

VxControlGroup::VxControlGroup()
{
    m_title_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::AccentSecondary));
    m_title_label.setFont(m_style->getFont(Style::VxFontId::GroupTitle));
    m_title_label.setBorderSize({});
    addAndMakeVisible(m_title_label);
    addChildComponent(m_help_button);
}

void VxControlGroup::addControl(juce::Component* control, int size)
{
    m_controls.add(control);
    addAndMakeVisible(control);
    m_sizes.add(!m_horizontal && size <= 0 ? m_row_height : size);
    // Runs last, since the layout reads m_sizes at each index of m_controls.
    resized();
}

void VxControlGroup::clearControls()
{
    // Children are detached while they still exist; clearing the owning array then deletes them.
    for (auto* control : m_controls)
        removeChildComponent(control);
    m_controls.clear();
    m_sizes.clear();
}

void VxControlGroup::setHorizontal(bool horizontal)
{
    m_horizontal = horizontal;
}

void VxControlGroup::setTitle(const juce::String& title)
{
    m_title_label.setText(title, juce::dontSendNotification);
}

void VxControlGroup::setHelpAnchor(const juce::String&)
{
}

void VxControlGroup::resized()
{
    const auto rowHeight = m_style->getDimension(Style::VxDimensionId::RowHeight);
    m_title_label.setBounds(0, 0, getWidth(), static_cast<int>(rowHeight));
    if (m_help_button.isVisible())
    {
        const auto side = static_cast<int>(rowHeight - 3.0f);
        m_help_button.setSize(side, side);
        VxLayout::relative(this, m_help_button, AlignTopEdge | AlignRightEdge, 3.0f, 0.0f);
    }
    if (m_horizontal)
        layOutHorizontally();
    else
        layOutVertically();
}

void VxControlGroup::layOutVertically()
{
    const auto top = m_title_label.getBottom() + controlGroupGap;
    auto offset = 0;
    for (int i = 0; i < m_controls.size(); ++i)
    {
        m_controls[i]->setBounds(0, top + offset, getWidth(), m_sizes[i]);
        offset += m_sizes[i];
    }
    // A changed height calls resized() again; that pass finds the same height, so the recursion
    // ends. Sizes of 35 and 50 give 85 plus title and gap.
    setSize(getWidth(), offset + m_title_label.getHeight() + controlGroupGap);
}

void VxControlGroup::layOutHorizontally()
{
    auto totalWidth = 0;
    for (int i = 0; i < m_controls.size(); ++i)
    {
        auto& control = *m_controls[i];
        // A control of size 0 sets its width in resized(), which must run before getWidth() is
        // read.
        if (m_sizes[i] > 0)
            control.setSize(m_sizes[i], m_row_height);
        else
            control.resized();
        totalWidth += control.getWidth();
    }
    const auto count = m_controls.size();
    // The width left over is shared out: 400 with controls of 100, 100 and 80 leaves 120, so gaps
    // of 60 and x at 0, 160 and 320. A lone control would divide by zero.
    const auto spacing = count < 2 ? 0 : (getWidth() - totalWidth) / (count - 1);
    const auto top = m_title_label.getBottom() + controlGroupGap;
    auto x = 0;
    for (auto* control : m_controls)
    {
        control->setBounds(x, top, control->getWidth(), m_row_height);
        x += control->getWidth() + spacing;
    }
    setSize(getWidth(), m_row_height + m_title_label.getHeight() + controlGroupGap);
}

void VxControlGroup::paint(juce::Graphics& g)
{
    m_style->drawSeparator(g, juce::Rectangle<float>(0.0f, static_cast<float>(m_title_label.getBottom() - 2),
                                                     static_cast<float>(getWidth()), 2.0f));
}
} // namespace VX::UI
