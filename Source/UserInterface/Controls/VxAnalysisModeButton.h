#pragma once

#include "UserInterface/Controls/VxDrawableButton.h"

namespace VX::UI
{
// A drawable button with two dots right of its icon: the analysed parameter has warnings, resp. errors.
class VxAnalysisModeButton : public VxDrawableButton
{
public:
    VxAnalysisModeButton() = default;

    void setIssueIndicators(bool warning, bool error);
    bool hasWarningIndicator() const { return m_warning; }
    bool hasErrorIndicator() const { return m_error; }

protected:
    void paintButton(juce::Graphics& g, bool over, bool down) override;

private:
    bool m_warning = false;
    bool m_error = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxAnalysisModeButton)
};
} // namespace VX::UI
