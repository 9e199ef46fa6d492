/*
 * Looks texts up in JUCE's current mappings and fills in their "${name}" placeholders. Both public
 * calls go through lookUp, and translateAndReplace then hands a found text to replaceVariables.
 * Any failure is logged, reported as a failed check and answered with an empty text, so callers
 * never get a half-replaced one.
 */
#include "Components/TextTranslationHandler/detail/VxTextTranslationHandler.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Resources/VxTextIds.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxSourceLocationInfo.h"

namespace VX::Resources
{
namespace
{
void append(StringConcatCustom& text, const juce::String& value)
{
    text.appendCString(value.toRawUTF8());
}

void append(StringConcatCustom& text, const juce::Identifier& value)
{
    text.appendCString(value.getCharPointer().getAddress());
}

void appendFlag(StringConcatCustom& text, const char* name, bool flag)
{
    text.appendCString(name);
    text.appendChar(flag ? '1' : '0');
}

void logTranslationError(StringConcatCustom& text)
{
    logMessage(LogLevelError, VxLogCategory::TextTranslation, text);
}
} // namespace

// Keeps no state that depends on the run level, so a change of level has no effect.
void VxTextTranslationHandler::setRunLevel(RunLevel)
{
}

juce::String VxTextTranslationHandler::translate(const juce::Identifier& textId)
{
    // This id asks for no text on purpose, so it is answered before lookUp could log it as a
    // failure.
    if (textId == TextIdEmpty)
        return {};
    return lookUp(textId);
}

juce::String VxTextTranslationHandler::translateAndReplace(const juce::Identifier& textId,
                                                           VxTextReplacementList replacements, bool strict)
{
    // Strict callers must bring at least one replacement; without one the table is not even
    // consulted. Otherwise an empty list is fine as long as the text has no placeholder.
    if (strict && replacements.empty())
    {
        StringConcatCustom text;
        text.appendCString("No variables passed for replacing for key ");
        append(text, textId);
        logTranslationError(text);
        Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), "!\"No variables passed for replacing\"");
        return {};
    }

    auto translated = lookUp(textId);
    // An empty text means lookUp has already reported the failure, so replacing is skipped and no
    // second error follows.
    if (translated.isNotEmpty())
        replaceVariables(textId, translated, replacements, strict);
    return translated;
}

juce::String VxTextTranslationHandler::lookUp(const juce::Identifier& textId)
{
    const juce::String notFound;
    // A missing entry and one with an empty text both come back empty, so the log shows ValueEmpty
    // and TranslationFailed as 1 in either case.
    auto translated = juce::translate(textId.toString(), notFound);

    const bool keyEmpty = textId.toString().isEmpty();
    const bool valueEmpty = translated.isEmpty();
    const bool translationFailed = translated == notFound;
    // A text that still contains "@@" is rejected as a whole, even though it was found.
    const bool oldReplacementSign = translated.contains("@@");
    if (!(keyEmpty || valueEmpty || translationFailed || oldReplacementSign))
        return translated;

    StringConcatCustom text;
    text.appendCString("Translation failed for key ");
    append(text, textId);
    appendFlag(text, " (KeyEmpty:", keyEmpty);
    appendFlag(text, ", ValueEmpty:", valueEmpty);
    appendFlag(text, ", TranslationFailed:", translationFailed);
    appendFlag(text, ", OldReplacementSign:", oldReplacementSign);
    text.appendChar(')');
    logTranslationError(text);
    // The lookup step reports under the name of the public call it serves.
    Util::VxAssertionControl::failedCheck(
        VxSourceLocationInfo(__FILE__, __LINE__, "VX::Resources::VxTextTranslationHandler::translate"),
        "!\"Translation failed.\"");
    return {};
}

void VxTextTranslationHandler::replaceVariables(const juce::Identifier& textId, juce::String& text,
                                                const VxTextReplacementList& replacements, bool strict)
{
    // Pairs are applied in order, each to the result of the one before: "Load ${Preset}" with
    // Preset and "Warm" gives "Load Warm". A placeholder brought in by a value can therefore be
    // filled by a later pair. Each error clears the text and ends the loop.
    for (const auto& [name, value] : replacements)
    {
        if (name.isEmpty())
        {
            StringConcatCustom line;
            line.appendCString("Variable key empty. Key:");
            append(line, textId);
            logTranslationError(line);
            Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), "!\"Variable key empty\"");
            text.clear();
            break;
        }
        // Without strict, an empty value simply takes the placeholder out of the text.
        if (strict && value.isEmpty())
        {
            StringConcatCustom line;
            line.appendCString("Variable value empty. Key:");
            append(line, textId);
            line.appendCString(", VarKey:");
            append(line, name);
            logTranslationError(line);
            Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), "!\"Variable value empty.\"");
            text.clear();
            break;
        }

        // Kept so that strict mode can tell whether this pair changed anything; a name that does
        // not occur leaves the text equal.
        const auto before = text;
        // juce::String::replace resumes its search behind each inserted value.
        text = text.replace("${" + name + "}", value);
        if (strict && text == before)
        {
            StringConcatCustom line;
            line.appendCString("Replacement pair has no effect, key not found or value empty. Key:");
            append(line, textId);
            line.appendCString(", VarKey:");
            append(line, name);
            line.appendCString(", VarValue:");
            append(line, value);
            logTranslationError(line);
            Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(),
                                       "!\"Replacement pair has no effect, key not found or value empty.\"");
            text.clear();
            break;
        }
    }

    // Applies in both modes and also catches a "${" that came in with a value. After an error
    // above the text is empty, so this check stays silent and one call logs a single error.
    if (text.contains("${"))
    {
        StringConcatCustom line;
        line.appendCString("Variable in translated string not replaced. Key:");
        append(line, textId);
        line.appendCString(", TranslatedValue:");
        append(line, text);
        logTranslationError(line);
        Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), "!\"Variable in translated string not replaced.\"");
        text.clear();
    }
}
} // namespace VX::Resources
