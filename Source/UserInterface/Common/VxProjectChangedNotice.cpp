/*
 * Sends the translated texts about the changed project to the active user interaction as an
 * information box that is not modal. Without an interaction the call returns and the user is told
 * nothing.
 */
#include "UserInterface/Common/VxProjectChangedNotice.h"

#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Resources/VxTextIds.h"
#include "UserInterface/Common/VxUserInteraction.h"

namespace VX::UI
{
void VxProjectChangedNotice::show()
{
    const auto interaction = VxUserInteraction::getActiveUserInteraction();
    if (interaction == nullptr)
        return;
    interaction->showMessageBox(
        nullptr, juce::MessageBoxIconType::InfoIcon,
        Resources::translateText(Resources::TextIdDialogAlertProjectChangedTitle).toStdString(), false,
        Resources::translateText(Resources::TextIdDialogAlertProjectChangedMessage).toStdString());
}
} // namespace VX::UI
