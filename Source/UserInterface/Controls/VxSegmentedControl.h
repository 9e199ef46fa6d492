#pragma once

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "UserInterface/Controls/VxBoundControl.h"
#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/Controls/VxEnumValueTexts.h"
#include "UserInterface/Controls/VxSegmentedButton.h"

#include <functional>

namespace VX::UI
{
// One segment per value of an enumeration pool item, in a row ending at the right edge, optionally followed
// by an icon button that its owner shows.
class VxSegmentedControlBase : public VxBoundControl
{
public:
    static constexpr int radioGroupId = 100;

    juce::OwnedArray<VxSegmentedButton>& getSegments() { return m_segments; }
    VxDrawableButton& getTrailingButton() { return m_trailing_button; }
    // With an action the settings icon stands right of the segments and runs it when clicked; an empty
    // action removes the icon.
    void setSettingsAction(std::function<void()> action);
    int getSegmentWidth() const { return m_segment_width; }

    void resized() override;
    void paint(juce::Graphics& g) override;

protected:
    VxSegmentedControlBase(Data::ItemId itemId, const juce::StringArray& texts, int currentPosition);

    virtual void positionChosen(int position) = 0;

private:
    int trailingRoom() const;

    juce::OwnedArray<VxSegmentedButton> m_segments;
    VxDrawableButton m_trailing_button;
    int m_segment_width = 0;
};

template <typename Item>
class VxSegmentedControl : public VxSegmentedControlBase
{
public:
    explicit VxSegmentedControl(Item& item)
        : VxSegmentedControlBase(item.getItemId(), enumValueTexts(item.getPool()),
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
} // namespace VX::UI
