/*
 * Fills the list from texts in pool order and turns a chosen id back into a pool position for the
 * derived class.
 */
#include "UserInterface/Controls/VxDropdownControl.h"

#include "UserInterface/Common/VxLayout.h"

namespace VX::UI
{
VxDropdownControlBase::VxDropdownControlBase(Data::ItemId itemId, const juce::StringArray& texts,
                                             int currentPosition)
    : VxBoundControl(itemId)
{
    // Empty texts are left out but still use up their id: "A", "", "C" get ids 1 and 3, so "C"
    // still yields position 2.
    for (int position = 0; position < texts.size(); ++position)
        if (texts[position].isNotEmpty())
            m_combo_box.addItem(texts[position], position + 1);
    // Position -1 selects nothing. No notification is sent, as the derived positionChosen cannot
    // be called during construction.
    if (currentPosition >= 0)
        m_combo_box.setSelectedId(currentPosition + 1, juce::dontSendNotification);
    m_combo_box.onChange = ErrorHandling::VxTryCatchWrappedCallable([this] {
        const auto id = m_combo_box.getSelectedId();
        if (id >= 1)
            positionChosen(id - 1);
    });
    addAndMakeVisible(m_combo_box);
}

void VxDropdownControlBase::resized()
{
    const auto dropdownHeight = static_cast<int>(m_style->getDimension(Style::VxDimensionId::DropdownHeight));
    // A control without a height takes the drop-down's.
    if (getHeight() == 0)
        setSize(getWidth(), dropdownHeight);
    m_name_label.setSize(static_cast<int>(getWidth() * 0.4), getHeight());
    VxLayout::relative(this, m_name_label, AlignTopEdge | AlignLeftEdge, 0.0f, 0.0f);
    m_combo_box.setSize(getWidth() - m_name_label.getWidth(), dropdownHeight);
    VxLayout::relative(m_name_label, m_combo_box, AttachRight | CenterVertically, 0.0f, 0.0f);
}
} // namespace VX::UI
