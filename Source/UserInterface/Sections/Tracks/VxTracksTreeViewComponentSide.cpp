#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentSide.h"

#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemSide.h"

namespace VX::UI
{
namespace
{
Data::VxProjectDataDecibelRange& sideRowGainItem(VxTracksTreeViewItemSide& item)
{
    return item.getSide().getEffects().getEffect<Data::VxAudioEffectGain>()->getAudioGain();
}
} // namespace

VxTracksTreeViewComponentSide::VxTracksTreeViewComponentSide(VxTracksTreeViewItemSide& item)
    : m_item(item)
    , m_gain_control(sideRowGainItem(item), 1)
{
    m_side_label.setText(m_item.getSide().getLabel(), juce::dontSendNotification);
    addAndMakeVisible(m_side_label);
    addAndMakeVisible(m_duration_label);
    addAndMakeVisible(m_gain_control);
    m_effects_button.setImages(m_style->getDrawable(Style::VxDrawableId::Effects).get(), 0);
    addAndMakeVisible(m_effects_button);

    const bool editable = !m_item.isReadOnly();
    m_gain_control.setEnabled(editable);
    m_effects_button.setEnabled(editable);

    m_effects_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] {
        showEffectsDialog(m_item.getSide().getEffects(), "TextIdDialogEffectsSide", m_item.getSide().getLabel());
    });
}

void VxTracksTreeViewComponentSide::resized()
{
    // The columns follow the header row of the tree.
    const int width = getWidth();
    const int height = getHeight();
    m_side_label.setBounds(8, 0, juce::jmax(0, width - 216), height);
    m_gain_control.setBounds(width - 228, (height - 20) / 2, 40, 20);
    m_effects_button.setBounds(width - 178, (height - 20) / 2, 20, 20);
    m_duration_label.setBounds(width - 60, 0, 60, height);
}
} // namespace VX::UI
