/*
 * Holds the parts of an error record that do not depend on its value types: the set-once identity,
 * the lookup of the user message and the layout of the text report. A record has to be filled
 * before makeErrorReport reads it, because the report only joins what the getters return and does
 * not translate the message again.
 */
#include "Infrastructure/ErrorHandler/VxErrorData.h"

#include "Infrastructure/TextTranslation/VxITextTranslationHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Resources/VxTextIds.h"
#include "Util/StringConcatCustom.h"
#include "Util/ThreadId.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::ErrorHandling
{
VxErrorData_Base::VxErrorData_Base()
    : m_thread_id(Ostrel::Lib::Util::currentThreadId())
{
}

// The first code wins: a second call trips the assertion and, where execution goes on, leaves the
// stored code as it was.
void VxErrorData_Base::setErrorCode(ErrorCode code)
{
    VX_ASSERT(m_error_code == ErrorCode::NotSet);
    if (m_error_code == ErrorCode::NotSet)
        m_error_code = code;
}

std::int32_t VxErrorData_Base::getId() const
{
    VX_ASSERT(m_id != ErrorIdUndefined);
    return m_id;
}

void VxErrorData_Base::setId(std::int32_t id)
{
    VX_ASSERT(m_id == ErrorIdUndefined);
    m_id = id;
}

// A null record prints as VxErrorData<>, so an empty payload can be traced too.
std::ostream& operator<<(std::ostream& stream, const std::shared_ptr<VxErrorData_Base>& errorData)
{
    stream << "VxErrorData<";
    if (errorData)
        stream << static_cast<ErrorCode::Value>(errorData->getErrorCode());
    return stream << ">";
}

std::string makePublicText(const juce::Identifier& textId, const TextReplacements& replacements)
{
    using Translation = Resources::VxITextTranslationHandler;

    // Kinds without a user message end here, before the translation handler is touched.
    if (textId == Resources::not_defined_text_id)
        return {};

    if (!replacements.empty())
        return InterfaceManager::getTypedInterface<Translation>()
            ->translateAndReplace(textId, replacements, false)
            .toStdString();

    // Without a registered handler the id itself becomes the message, so an early error still
    // names its text.
    if (!InterfaceManager::isInterfaceRegistered<Translation>())
        return "Cannot translate : " + textId.toString().toStdString();

    return InterfaceManager::getTypedInterface<Translation>()->translate(textId).toStdString();
}

std::string makeErrorReport(const VxErrorData_Base& errorData, std::int32_t id, const std::string& additionalText)
{
    Ostrel::Lib::Util::StringConcatCustom text;
    text.appendCString("Values : (");
    text.append(errorData.getValuesAsString());
    text.appendCString(")\nErrorCode       : ");
    text.append(errorData.getErrorCodeName());
    text.appendCString(" (Code:");
    text.appendInt(errorData.getErrorCode());
    text.appendCString(")\nErrorId         : ");
    text.appendInt(id);
    text.appendCString("\nThreadId        : ");
    text.appendStreamed(errorData.getThreadId());
    text.appendCString("\nPublic text     : ");
    text.append(errorData.getPublicText());
    // The row is left out when empty, and the location stays last either way.
    if (!additionalText.empty())
    {
        text.appendCString("\nAdditional text : ");
        text.append(additionalText);
    }
    text.appendCString("\nLocation        : ");
    text.append(errorData.getLocation().toString());
    return text.toStdString();
}
} // namespace VX::ErrorHandling
