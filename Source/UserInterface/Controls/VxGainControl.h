#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Typewrapper/TypewrapperTypes.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Common/VxProjectBusyNotice.h"
#include "UserInterface/Controls/VxRotaryKnob.h"
#include "UserInterface/Controls/VxValueLabel.h"
#include "UserInterface/VxUIComponent.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <type_traits>

namespace VX::UI
{
// A small knob with the value to its left, bound to a ranged data item (a side's or a track's gain). Turning
// the knob shows the value at once and stores it when the gesture ends; the store is a write try-lock on the
// message thread, announced with EffectSettingsChanged. A refused store puts the stored value back on show.
template <typename Item, typename Value>
class VxGainControl : public juce::Component, public VxUIComponent
{
public:
    VxGainControl(Item& item, int decimalPlaces)
        : m_item(item)
        , m_shown_value(toDouble(item.get()))
        , m_decimal_places(decimalPlaces)
    {
        addAndMakeVisible(m_knob);
        // Turned with the mouse only: a focused knob, a button, would take Return and the arrows from the list
        // whose rows it sits in.
        m_knob.setWantsKeyboardFocus(false);
        m_knob.setDefaultValue(normalized(toDouble(m_item.getDefaultValue())));
        m_knob.setValue(normalized(m_shown_value));
        m_knob.repaint();
        m_knob.m_change_callback = [this](double position, bool final) {
            double answer = position;
            ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
                VX_SOURCE_LOCATION(), [&] { answer = knobValueChanged(position, final); },
                ErrorHandling::defaultCatchFunction, ErrorHandling::defaultFinallyInvocationData);
            return answer;
        };

        addAndMakeVisible(m_value_label);
        m_value_label.setJustificationType(juce::Justification(juce::Justification::centredRight));
        m_value_label.setFont(m_style->getFont(Style::VxFontId::Label));
        m_value_label.setMinimumHorizontalScale(1.0f);
        m_value_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::Accent));
        m_value_label.setBorderSize(juce::BorderSize<int>(0));
        m_value_label.setEditable(false, false, false);
        m_value_label.onEditorHide = ErrorHandling::VxTryCatchWrappedCallable([this] { labelEdited(); });
        updateLabelText();
    }

    void resized() override
    {
        const int side = getHeight();
        m_knob.setSize(side, side);
        VxLayout::relative(this, m_knob, AlignLeftEdge | AlignTopEdge, static_cast<float>(getWidth() - side), 0.0f);
        const auto gap = static_cast<int>(m_style->getDimension(Style::VxDimensionId::SmallSpacing));
        m_value_label.setBounds(0, 0, m_knob.getX() - gap, getHeight());
    }

    double getShownValue() const { return m_shown_value; }
    VxRotaryKnob& getKnob() { return m_knob; }
    VxValueLabel& getValueLabel() { return m_value_label; }

    // The label text of a value: that many decimals, or the nearest whole number (halves to even).
    static juce::String formatValue(double value, int decimalPlaces)
    {
        if (decimalPlaces > 0)
            return juce::String(value, decimalPlaces);
        return juce::String(juce::roundToInt(value));
    }

private:
    static double toDouble(const Value& value)
    {
        if constexpr (std::is_arithmetic_v<Value>)
            return static_cast<double>(value);
        else
            return static_cast<double>(value.value());
    }

    double minimum() const { return toDouble(m_item.getMinimum()); }
    double maximum() const { return toDouble(m_item.getMaximum()); }

    double normalized(double value) const
    {
        const double span = maximum() - minimum();
        if (span <= 0.0)
            return 0.0;
        return juce::jlimit(0.0, 1.0, (value - minimum()) / span);
    }

    void updateLabelText()
    {
        m_value_label.setText(formatValue(m_shown_value, m_decimal_places), juce::dontSendNotification);
    }

    // The stored value goes back on show after a refused store.
    void showStoredValue()
    {
        m_shown_value = toDouble(m_item.get());
        m_knob.setValue(normalized(m_shown_value));
        m_knob.repaint();
        updateLabelText();
    }

    enum class StoreResult
    {
        Stored,
        LockBusy,
        Refused
    };

    // Stores the shown value under a write try-lock; the message thread never waits for the lock.
    StoreResult storeShownValue(int notifyFlags)
    {
        ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (!lock.tryLock(ProjectHandling::AccessType::Write))
            return StoreResult::LockBusy;
        const bool stored = m_item.set(Value(m_shown_value), notifyFlags, Ostrel::Typewrapper::ChangeOrigin::Setter);
        lock.unlock();
        return stored ? StoreResult::Stored : StoreResult::Refused;
    }

    // After a refused store the stored value goes back on show; a busy project is told to the user, who turned
    // the knob.
    void handleRefusedStore(StoreResult result)
    {
        showStoredValue();
        if (result == StoreResult::LockBusy)
            VxProjectBusyNotice::show();
    }

    double knobValueChanged(double position, bool final)
    {
        m_shown_value = minimum() + position * (maximum() - minimum());
        updateLabelText();
        if (!final)
            return position;
        if (const auto result = storeShownValue(Ostrel::Typewrapper::NotificationOptions::None);
            result != StoreResult::Stored)
        {
            handleRefusedStore(result);
            return m_knob.getValue();
        }
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageEffectSettingsChanged>());
        return position;
    }

    void labelEdited()
    {
        double value = m_value_label.getText().getDoubleValue();
        if (!m_item.isValid(Value(value)))
            value = juce::jlimit(minimum(), maximum(), value);
        m_shown_value = value;
        m_knob.setValue(normalized(value));
        m_knob.repaint();
        updateLabelText();

        auto result = StoreResult::LockBusy;
        {
            Data::VxProjectDataChangePropagationInhibitor silently(Data::VxProjectDataChangePropagationInhibitor::Inhibit);
            result = storeShownValue(Ostrel::Typewrapper::NotificationOptions::SendNotification);
        }
        if (result != StoreResult::Stored)
        {
            handleRefusedStore(result);
            return;
        }
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageEffectSettingsChanged>());
    }

    Item& m_item;
    double m_shown_value;
    int m_decimal_places;
    VxRotaryKnob m_knob;
    VxValueLabel m_value_label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxGainControl)
};
} // namespace VX::UI
