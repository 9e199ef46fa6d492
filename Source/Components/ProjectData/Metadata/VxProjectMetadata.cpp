/*
 * Fills a new project's title with the translated default, copies metadata between projects as one
 * group change, and hands the title out as a JUCE string. The title item holds UTF-8 text, so both
 * conversions go through that encoding.
 */
#include "Components/ProjectData/Metadata/VxProjectMetadata.h"

#include "Components/ProjectData/Typewrapper/VxProjectDataGroupChangeContext.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/TextTranslation/VxITextTranslationHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Resources/VxTextIds.h"

namespace VX::Data
{
// A constructor notifies nobody: the translated title replaces the value silently, the default stays "".
VxProjectMetadata::VxProjectMetadata()
{
    auto* translation = InterfaceManager::getTypedInterface<Resources::VxITextTranslationHandler>();
    const auto title = translation->translate(Resources::TextIdMainGeneralDefaultProjectTitle);
    m_project_title.set(title.toStdString(), Ostrel::Typewrapper::NotificationOptions::None,
                        Ostrel::Typewrapper::ChangeOrigin::Assignment);
}

void VxProjectMetadata::assign(const VxProjectMetadata& other, bool silent)
{
    // The context lives to the end of the function, so every item assignment below falls inside
    // the one group change. The project identifier is copied too: afterwards both objects carry
    // the same one.
    VxProjectDataGroupChangeContext groupChange(ItemGroupId::ProjectMetadata);
    m_project_id = other.m_project_id;
    m_project_title = other.m_project_title;
    m_project_number = other.m_project_number;
    m_project_artist = other.m_project_artist;
    m_project_client = other.m_project_client;
    m_project_comments = other.m_project_comments;
    m_project_preset_title = other.m_project_preset_title;
    m_project_preset_id = other.m_project_preset_id;
    // Silent drops only this message; the group change above takes place either way.
    if (!silent)
        VxMessageHandler::postMessageAsync(new VxMessageProjectMetadataChanged());
}

juce::String VxProjectMetadata::getProjectTitle() const
{
    return juce::String::fromUTF8(m_project_title.valueAccessor().c_str());
}
} // namespace VX::Data
