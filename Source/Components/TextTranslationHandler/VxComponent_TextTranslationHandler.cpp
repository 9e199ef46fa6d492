#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"

#include "Components/TextTranslationHandler/detail/VxTextTranslationHandler.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <BinaryData.h>

#include <atomic>
#include <memory>

namespace VX::Lifecycle
{
namespace
{
std::atomic<bool> englishTableInstalled{false};

void installEnglishTable()
{
    const auto text = juce::String::fromUTF8(BinaryData::en_strings, BinaryData::en_stringsSize);
    // setCurrentMappings takes ownership and deletes any table installed before.
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(text, false));
    englishTableInstalled = true;
}
} // namespace

void VxComponent_TextTranslationHandler::create()
{
    if (!englishTableInstalled)
        installEnglishTable();

    auto handler = std::make_unique<Resources::VxTextTranslationHandler>();
    InterfaceManager::setInterface<Resources::VxITextTranslationHandler>(handler.get());
    handler.release();
}

void VxComponent_TextTranslationHandler::destroy()
{
    auto* handler = InterfaceManager::getTypedInterface<Resources::VxITextTranslationHandler>();
    InterfaceManager::removeInterface<Resources::VxITextTranslationHandler>();
    delete handler;
}

bool VxComponent_TextTranslationHandler::isEnglishTableInstalled()
{
    return englishTableInstalled;
}
} // namespace VX::Lifecycle
