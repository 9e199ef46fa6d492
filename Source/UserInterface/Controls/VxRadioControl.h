#pragma once

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "UserInterface/Controls/VxBoundControl.h"
#include "UserInterface/Controls/VxEnumValueTexts.h"
#include "UserInterface/Controls/VxToggleButton.h"

namespace VX::UI
{
// One radio button per value of an enumeration pool item, in a row ending at the right edge.
class VxRadioControlBase : public VxBoundControl
{
public:
    static constexpr int radioGroupId = 100;

    juce::OwnedArray<VxToggleButton>& getButtons() { return m_buttons; }
    // 0 lets each button take the width of its text.
    void setButtonWidth(int width) { m_button_width = width; }

    void resized() override;

protected:
    VxRadioControlBase(Data::ItemId itemId, const juce::StringArray& texts, int currentPosition);

    virtual void positionChosen(int position) = 0;

private:
    juce::OwnedArray<VxToggleButton> m_buttons;
    int m_button_width = 0;
};

template <typename Item>
class VxRadioControl : public VxRadioControlBase
{
public:
    explicit VxRadioControl(Item& item)
        : VxRadioControlBase(item.getItemId(), enumValueTexts(item.getPool()),
                             poolPositionOf(item.getPool(), item.get())),
          m_item(item)
    {
    }

protected:
    void positionChosen(int position) override
    {
        const auto value = m_item.getPool()[static_cast<std::size_t>(position)];
        writeTagged([this, value] { m_item.set(value, notifyFlags, setterOrigin); });
    }

private:
    Item& m_item;
};

// The width of a text in a font, raised to whole pixels.
int wholeTextWidth(const juce::Font& font, const juce::String& text);
} // namespace VX::UI
