/*
 * Loads the English texts into JUCE and manages the life of the translation handler. The table may
 * be read ahead on another thread; create then collects that result, or reads the table itself,
 * before it publishes the handler. The table outlives destroy, so a later create only makes a new
 * handler.
 */
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"

#include "Components/TextTranslationHandler/detail/VxTextTranslationHandler.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <BinaryData.h>

#include <atomic>
#include <future>
#include <memory>

namespace VX::Lifecycle
{
namespace
{
std::atomic<bool> englishTableInstalled{false};

std::future<std::unique_ptr<juce::LocalisedStrings>>& preparedEnglishTable()
{
    static std::future<std::unique_ptr<juce::LocalisedStrings>> prepared;
    return prepared;
}

std::unique_ptr<juce::LocalisedStrings> readEnglishTable()
{
    // The false makes the key lookup case-sensitive.
    const auto text = juce::String::fromUTF8(BinaryData::en_strings, BinaryData::en_stringsSize);
    return std::make_unique<juce::LocalisedStrings>(text, false);
}

void installEnglishTable()
{
    auto& prepared = preparedEnglishTable();
    // Taking the result waits for a reading still in progress and leaves the future invalid, so it
    // can be taken only once.
    auto table = prepared.valid() ? prepared.get() : readEnglishTable();
    // setCurrentMappings takes ownership and deletes any table installed before.
    juce::LocalisedStrings::setCurrentMappings(table.release());
    englishTableInstalled = true;
}
} // namespace

void VxComponent_TextTranslationHandler::prepareEnglishTable()
{
    // Reading compares each entry with all read before it, which takes milliseconds the start-up need not wait for.
    if (!englishTableInstalled && !preparedEnglishTable().valid())
        preparedEnglishTable() = std::async(std::launch::async, readEnglishTable);
}

void VxComponent_TextTranslationHandler::create()
{
    if (!englishTableInstalled)
        installEnglishTable();

    auto handler = std::make_unique<Resources::VxTextTranslationHandler>();
    InterfaceManager::setInterface<Resources::VxITextTranslationHandler>(handler.get());
    // Ownership is given up only after the registration, so an exception there still frees the
    // handler.
    handler.release();
}

void VxComponent_TextTranslationHandler::destroy()
{
    // The pointer must be fetched before the registration goes, as it is the only way back to the
    // handler.
    auto* handler = InterfaceManager::getTypedInterface<Resources::VxITextTranslationHandler>();
    InterfaceManager::removeInterface<Resources::VxITextTranslationHandler>();
    delete handler;
}

bool VxComponent_TextTranslationHandler::isEnglishTableInstalled()
{
    return englishTableInstalled;
}
} // namespace VX::Lifecycle
