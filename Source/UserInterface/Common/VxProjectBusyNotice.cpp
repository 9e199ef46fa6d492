/*
 * Sends the translated busy texts to the active user interaction as an information box, and does
 * nothing when there is no interaction. The false between title and message is the modal flag,
 * which keeps the caller from waiting.
 */
#include "UserInterface/Common/VxProjectBusyNotice.h"

#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Resources/VxTextIds.h"
#include "UserInterface/Common/VxUserInteraction.h"

namespace VX::UI
{
void VxProjectBusyNotice::show()
{
    const auto interaction = VxUserInteraction::getActiveUserInteraction();
    if (interaction == nullptr)
        return;
    interaction->showMessageBox(nullptr, juce::MessageBoxIconType::InfoIcon,
                                Resources::translateText(Resources::TextIdDialogAlertProjectBusyTitle).toStdString(),
                                false,
                                Resources::translateText(Resources::TextIdDialogAlertProjectBusyMessage).toStdString());
}
} // namespace VX::UI
