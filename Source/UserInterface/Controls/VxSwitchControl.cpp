/*
 * Binds a toggle button to a bool item. The constructor loads the button, and the state label if
 * wanted, from the item; after that a click runs switchClicked, which updates the label, writes
 * the item and then tells the listeners. The layout depends on whether the state label is shown.
 */
#include "UserInterface/Controls/VxSwitchControl.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "UserInterface/Common/VxLayout.h"

namespace VX::UI
{
VxSwitchControl::VxSwitchControl(Data::VxProjectDataBool& item, bool showState, int stateLabelGap)
    : VxBoundControl(item.getItemId()),
      m_item(item),
      m_show_state(showState),
      m_state_label_gap(stateLabelGap)
{
    m_switch_button.setClickingTogglesState(true);
    m_switch_button.setToggleState(m_item.get(), juce::dontSendNotification);
    m_switch_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] { switchClicked(); });
    addAndMakeVisible(m_switch_button);
    if (m_show_state)
    {
        m_state_label.setJustificationType(juce::Justification::centredRight);
        displayState(m_item.get());
        addAndMakeVisible(m_state_label);
    }
}

void VxSwitchControl::setLabelText(const juce::String& text)
{
    m_name_label.setText(text, juce::dontSendNotification);
}

void VxSwitchControl::displayState(bool on)
{
    m_state_label.setText(on ? "On" : "Off", juce::dontSendNotification);
    m_state_label.setColour(juce::Label::textColourId,
                            m_style->getColour(on ? Style::VxColourId::Accent : Style::VxColourId::TextBright));
}

void VxSwitchControl::switchClicked()
{
    // JUCE flips the toggle state before it calls onClick, so this is already the new value.
    const auto on = m_switch_button.getToggleState();
    if (m_show_state)
        displayState(on);
    writeTagged([this, on] { m_item.set(on, notifyFlags, setterOrigin); });
    // Comes after the write, so that a listener that reads the item finds the new value.
    notifyControlValueChanged(this);
}

void VxSwitchControl::resized()
{
    VxLayout::relative(this, m_name_label, AlignTopEdge | AlignLeftEdge | EqualSize, 0.0f, 0.0f);
    const auto height = getHeight();
    const auto switchWidth = static_cast<int>(m_style->getDimension(Style::VxDimensionId::ControlTitleHeight));
    m_switch_button.setSize(switchWidth, height);
    // Without the state label, the switch itself takes the right edge, and the gap is not used.
    if (!m_show_state)
    {
        VxLayout::relative(this, m_switch_button, AlignTopEdge | AlignRightEdge, 0.0f, 0.0f);
        return;
    }
    // The label needs its size and place first, because the switch is then positioned from it.
    m_state_label.setSize(static_cast<int>(m_style->getDimension(Style::VxDimensionId::SwitchWidth)), height);
    VxLayout::relative(this, m_state_label, AlignTopEdge | AlignRightEdge, static_cast<float>(m_state_label_gap),
                       0.0f);
    VxLayout::relative(m_state_label, m_switch_button, AttachLeft | AlignTopEdge, 0.0f, 0.0f);
}
} // namespace VX::UI
