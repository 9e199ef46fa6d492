/*
 * Builds a row of mutually exclusive buttons and turns a click into the position of the chosen
 * value, which the item-typed subclass writes to its item. Layout happens in resized(), which also
 * gives the control a default height and a fitting width when either is 0.
 */
#include "UserInterface/Controls/VxRadioControl.h"

#include "UserInterface/Common/VxLayout.h"

#include <cmath>

namespace VX::UI
{
namespace
{
constexpr int radioGap = 20;
constexpr int radioDefaultHeight = 40;
} // namespace

int wholeTextWidth(const juce::Font& font, const juce::String& text)
{
    return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
}

VxRadioControlBase::VxRadioControlBase(Data::ItemId itemId, const juce::StringArray& texts, int currentPosition)
    : VxBoundControl(itemId)
{
    for (int position = 0; position < texts.size(); ++position)
    {
        auto* button = m_buttons.add(std::make_unique<VxToggleButton>(texts[position]));
        button->setClickingTogglesState(true);
        button->setRadioGroupId(radioGroupId, juce::dontSendNotification);
        button->onClick = ErrorHandling::VxTryCatchWrappedCallable([this, button, position] {
            // JUCE also fires the click of the button that its radio group switches off, so only
            // the one now on reports its position.
            if (button->getToggleState())
                positionChosen(position);
        });
        addAndMakeVisible(button);
    }
    // A negative position, for a value not found in the pool, shows the first button as chosen.
    // This is silent, so the item keeps its own value.
    if (!m_buttons.isEmpty())
        m_buttons[currentPosition >= 0 ? currentPosition : 0]->setToggleState(true, juce::dontSendNotification);
}

void VxRadioControlBase::resized()
{
    // A new size lays the control out again.
    if (getHeight() == 0)
    {
        setSize(getWidth(), radioDefaultHeight);
        return;
    }
    const auto textWidth = wholeTextWidth(getLookAndFeel().getLabelFont(m_name_label), m_name_label.getText());
    // The buttons are sized before the width is worked out, because the sum below reads their
    // widths.
    for (auto* button : m_buttons)
        button->setSize(m_button_width, getHeight());
    if (getWidth() == 0)
    {
        // Three buttons of 60 beside a name of 45 give 20 * 3 + 45 + 180 = 285. A sum of 0 must go
        // on below, since setting an unchanged size would not call resized() again.
        auto width = radioGap * m_buttons.size() + textWidth;
        for (auto* button : m_buttons)
            width += button->getWidth();
        if (width > 0)
        {
            setSize(width, getHeight());
            return;
        }
    }
    m_name_label.setBounds(0, 0, textWidth + radioGap, getHeight());
    for (int i = m_buttons.size() - 1; i >= 0; --i)
    {
        auto& button = *m_buttons[i];
        if (i == m_buttons.size() - 1)
            VxLayout::relative(this, button, AlignRightEdge | CenterVertically, 0.0f, 0.0f);
        else
            VxLayout::relative(*m_buttons[i + 1], button, AttachLeft | CenterVertically, radioGap, 0.0f);
    }
}
} // namespace VX::UI
