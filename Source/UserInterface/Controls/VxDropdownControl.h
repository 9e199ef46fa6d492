/*
 * The base class handles the list by position alone, and the template maps a position to a value
 * of its item and writes it. Texts are read once at construction but the pool at each choice, so
 * its order must not change in between.
 */
#pragma once

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "UserInterface/Controls/VxBoundControl.h"
#include "UserInterface/Controls/VxEnumValueTexts.h"

namespace VX::UI
{
// A drop-down list of the values of an enumeration pool item; the item ids are the pool positions + 1.
class VxDropdownControlBase : public VxBoundControl
{
public:
    juce::ComboBox& getComboBox() { return m_combo_box; }

    void resized() override;

protected:
    VxDropdownControlBase(Data::ItemId itemId, const juce::StringArray& texts, int currentPosition);

    virtual void positionChosen(int position) = 0;

private:
    juce::ComboBox m_combo_box;
};

template <typename Item>
class VxDropdownControl : public VxDropdownControlBase
{
public:
    // The base is built before m_item, so its arguments use the parameter. The item is held by
    // reference and must outlive the control.
    explicit VxDropdownControl(Item& item)
        : VxDropdownControlBase(item.getItemId(), enumValueTexts(item.getPool()),
                                poolPositionOf(item.getPool(), item.get())),
          m_item(item)
    {
    }

protected:
    void positionChosen(int position) override
    {
        const auto& pool = m_item.getPool();
        // Checked before the cast to an unsigned index.
        if (position < 0 || position >= static_cast<int>(pool.size()))
            return;
        const auto value = pool[static_cast<std::size_t>(position)];
        writeTagged([this, value] { m_item.set(value, notifyFlags, setterOrigin); });
    }

private:
    Item& m_item;
};
} // namespace VX::UI
