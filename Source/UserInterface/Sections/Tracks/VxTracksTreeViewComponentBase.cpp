#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentBase.h"

#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"

#include <utility>

namespace VX::UI
{
VxTracksTreeViewComponentBase::VxTracksTreeViewComponentBase()
{
    // The row passes clicks on to its children until a title editor opens.
    setInterceptsMouseClicks(false, true);
}

VxTracksTreeViewComponentBase::EffectsDialogLauncher& VxTracksTreeViewComponentBase::effectsDialogLauncher()
{
    static EffectsDialogLauncher launcher;
    return launcher;
}

VxTracksTreeViewComponentBase::EffectsDialogLauncher
VxTracksTreeViewComponentBase::installEffectsDialogLauncher(EffectsDialogLauncher launcher)
{
    return std::exchange(effectsDialogLauncher(), std::move(launcher));
}

void VxTracksTreeViewComponentBase::showEffectsDialog(const Data::VxAudioEffectsContainer& effects,
                                                      const juce::Identifier& headingId, const juce::String& label)
{
    const auto& launcher = effectsDialogLauncher();
    if (!launcher)
        return;
    // Independent copies of the effects, so that the dialog changes nothing until its owner applies them.
    const auto copy = effects.clone();
    launcher(*this, *copy, Resources::translateText("TextIdDialogEffectsTitle"),
             Resources::translateAndReplaceSingle(headingId, {"${Label}", label}));
}
} // namespace VX::UI
