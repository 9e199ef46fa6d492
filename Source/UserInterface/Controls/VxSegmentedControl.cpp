/*
 * Lays out equally wide segments as a radio group at the right edge and hands the chosen position
 * to the item-typed subclass. An optional settings button takes room to their right, and its
 * visibility decides whether that room is reserved. resized() fills in a missing height, segment
 * width and control width in that order, since each relies on the one before, and paint() draws a
 * frame behind the segments.
 */
#include "UserInterface/Controls/VxSegmentedControl.h"

#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Controls/VxRadioControl.h"

#include <algorithm>
#include <utility>

namespace VX::UI
{
namespace
{
constexpr int segmentTextPadding = 20;
constexpr int segmentedDefaultHeight = 40;

int segmentPositionOf(int index, int count)
{
    // Index 0 is tested first, so a lone segment counts as First. Three segments become First,
    // Middle and Last.
    if (index == 0)
        return VxSegmentedButton::First;
    return index == count - 1 ? VxSegmentedButton::Last : VxSegmentedButton::Middle;
}
} // namespace

VxSegmentedControlBase::VxSegmentedControlBase(Data::ItemId itemId, const juce::StringArray& texts,
                                               int currentPosition)
    : VxBoundControl(itemId)
{
    for (int position = 0; position < texts.size(); ++position)
    {
        auto* segment =
            m_segments.add(std::make_unique<VxSegmentedButton>(texts[position], segmentPositionOf(position, texts.size())));
        segment->setClickingTogglesState(true);
        segment->setRadioGroupId(radioGroupId, juce::dontSendNotification);
        segment->onClick = ErrorHandling::VxTryCatchWrappedCallable([this, segment, position] {
            // The segment switched off by the radio group gets a click as well, and this test
            // drops it.
            if (segment->getToggleState())
                positionChosen(position);
        });
        addAndMakeVisible(segment);
    }
    // A value missing from the pool shows the first segment as chosen without writing it to the
    // item.
    if (!m_segments.isEmpty())
        m_segments[currentPosition >= 0 ? currentPosition : 0]->setToggleState(true, juce::dontSendNotification);
    // Added hidden, so it takes no room until it is shown.
    addChildComponent(m_trailing_button);
}

void VxSegmentedControlBase::setSettingsAction(std::function<void()> action)
{
    if (!action)
    {
        m_trailing_button.onClick = nullptr;
        m_trailing_button.setVisible(false);
    }
    else
    {
        m_trailing_button.setImages(m_style->getDrawable(Style::VxDrawableId::Settings).get(), 3);
        m_trailing_button.onClick = ErrorHandling::VxTryCatchWrappedCallable(std::move(action));
        m_trailing_button.setVisible(true);
    }
    // Must follow the visibility change, because trailingRoom() reads it. Showing the button
    // through getTrailingButton() does not by itself lay the row out again.
    resized();
}

int VxSegmentedControlBase::trailingRoom() const
{
    if (!m_trailing_button.isVisible())
        return 0;
    // The same gap and side length are used to place the button in resized(); the two must agree
    // or it would miss the reserved room.
    return static_cast<int>(m_style->getDimension(Style::VxDimensionId::SmallSpacing) +
                            m_style->getDimension(Style::VxDimensionId::RowHeight));
}

void VxSegmentedControlBase::resized()
{
    // A new size lays the control out again.
    if (getHeight() == 0)
    {
        // Setting the height calls resized() again from within, and that inner call does the
        // layout, hence the return.
        setSize(getWidth(), segmentedDefaultHeight);
        return;
    }
    const auto textWidth = wholeTextWidth(getLookAndFeel().getLabelFont(m_name_label), m_name_label.getText());
    // Measured once and then kept, so segment texts changed later do not alter the width. If the
    // longest text is 52 wide, every segment gets 52 + 20 = 72.
    if (m_segment_width == 0)
    {
        const auto& font = m_style->getFont(Style::VxFontId::Body);
        for (auto* segment : m_segments)
            m_segment_width = std::max(m_segment_width, wholeTextWidth(font, segment->getButtonText()));
        m_segment_width += segmentTextPadding;
    }
    const auto count = m_segments.size();
    // A control without a width sizes itself to its content. The added padding keeps the name
    // clear of the first segment.
    if (getWidth() == 0)
    {
        setSize(textWidth + trailingRoom() + count * m_segment_width + segmentTextPadding, getHeight());
        return;
    }
    m_name_label.setBounds(0, 0, textWidth + segmentTextPadding, getHeight());
    const auto segmentHeight = static_cast<int>(m_style->getDimension(Style::VxDimensionId::SegmentHeight));
    // Counted back from the right edge: at a width of 400 with three segments of 72 and no
    // trailing button, they start at 184, 256 and 328 and end at 400. A trailing room of 30 moves
    // them all 30 to the left.
    for (int i = 0; i < count; ++i)
        m_segments[i]->setBounds(getWidth() - (count - i) * m_segment_width - trailingRoom(),
                                 (getHeight() - segmentHeight) / 2, m_segment_width, segmentHeight);
    // The button is placed against the last segment, so an empty row has nothing to attach it to.
    if (count > 0)
    {
        const auto row = static_cast<int>(m_style->getDimension(Style::VxDimensionId::RowHeight));
        m_trailing_button.setSize(row, row);
        VxLayout::relative(*m_segments.getLast(), m_trailing_button, AttachRight | AlignTopEdge,
                           m_style->getDimension(Style::VxDimensionId::SmallSpacing), 0.0f);
    }
}

void VxSegmentedControlBase::paint(juce::Graphics& g)
{
    if (m_segments.isEmpty())
        return;
    const auto segmentHeight = m_style->getDimension(Style::VxDimensionId::SegmentHeight);
    // The frame spans the segments only, leaving out the name and the trailing button. Child
    // components paint after their parent, so it shows just where the segments leave their edges
    // free.
    const auto left = static_cast<float>(m_segments.getFirst()->getX());
    const auto right = static_cast<float>(m_segments.getLast()->getRight());
    g.setColour(m_style->getColour(Style::VxColourId::FrameDark));
    g.fillRoundedRectangle(left, (static_cast<float>(getHeight()) - segmentHeight) / 2.0f, right - left, segmentHeight,
                           3.5f);
}
} // namespace VX::UI
