#pragma once

#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Utilities/VxSourceLocationInfo.h"
#include "Util/ValuesToString.h"

#include <juce_core/juce_core.h>

#include <any>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace VX::ErrorHandling
{
using TextReplacements = std::vector<std::pair<juce::String, juce::String>>;

// One error that happened: its kind (code), its occurrence (id), where and on which thread it was
// raised, and the message for the user. Records are made only by createErrorData and shared, never copied.
class VxErrorData_Base
{
public:
    // Bit 2 decides whether the error handler announces the record by message.
    enum Flags : std::uint32_t
    {
        Show = 1,
        Announce = 2,
        DefaultFlags = Show | Announce
    };

    VxErrorData_Base(const VxErrorData_Base&) = delete;
    VxErrorData_Base& operator=(const VxErrorData_Base&) = delete;
    virtual ~VxErrorData_Base() = default;

    virtual std::string getPublicText() const = 0;
    virtual std::string toString() const = 0;
    virtual std::string& getAdditionalText() = 0;
    virtual std::string getValuesAsString() const = 0;
    // What the user must know to act on the error, such as a full disk: shown below the message. A record
    // without a message of its own has nowhere to show it.
    virtual void addCause(const std::string& /*cause*/) {}

    ErrorCode getErrorCode() const { return m_error_code; }
    void setErrorCode(ErrorCode code);
    std::int32_t getId() const;
    void setId(std::int32_t id);
    std::int64_t getThreadId() const { return m_thread_id; }
    VxSourceLocationInfo getLocation() const { return m_location; }
    void setLocation(const VxSourceLocationInfo& location) { m_location = location; }
    std::uint32_t& getFlags() { return m_flags; }
    std::string_view getErrorCodeName() const { return m_error_code_name; }

protected:
    VxErrorData_Base();
    void setErrorCodeName(std::string name) { m_error_code_name = std::move(name); }

private:
    ErrorCode m_error_code = ErrorCode::NotSet;
    std::int32_t m_id = ErrorIdUndefined;
    VxSourceLocationInfo m_location;
    std::int64_t m_thread_id;
    std::uint32_t m_flags = DefaultFlags;
    std::string m_error_code_name;
};

// "VxErrorData<50>": the text of a record in traced message payloads.
std::ostream& operator<<(std::ostream& stream, const std::shared_ptr<VxErrorData_Base>& errorData);

// The layer that owns the values and their names.
template <typename... Values>
class VxErrorDataGeneric : public VxErrorData_Base
{
public:
    std::string getValuesAsString() const override
    {
        return Ostrel::Lib::Util::valuesToString(m_value_names, m_values);
    }

    const std::tuple<Values...>& getValues() const { return m_values; }

protected:
    explicit VxErrorDataGeneric(Values... values) : m_values(std::move(values)...) {}

    void setValueNames(std::vector<std::string> names) { m_value_names = std::move(names); }

    // The text of a value as placeholders take it: strings byte for byte, numbers without decimals.
    template <std::size_t Index>
    juce::String valueText() const
    {
        const auto& value = std::get<Index>(m_values);
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, double>)
            return juce::String(value, 0);
        else
            return juce::String::fromUTF8(value.data(), static_cast<int>(value.size()));
    }

private:
    std::vector<std::string> m_value_names;
    std::tuple<Values...> m_values;
};

// Computes the translated message of a record from its text id and placeholder values.
std::string makePublicText(const juce::Identifier& textId, const TextReplacements& replacements);

// The layer that owns the texts.
template <typename... Values>
class VxErrorData : public VxErrorDataGeneric<Values...>
{
public:
    std::string getPublicText() const override { return m_public_text; }
    std::string& getAdditionalText() override { return m_additional_text; }
    virtual TextReplacements getTextReplacements() const { return {}; }
    const juce::Identifier& getPublicTextId() const { return m_public_text_id; }

    std::string toString() const override;

    // Creation step: translates the message once the record is complete.
    void computePublicText() { m_public_text = makePublicText(m_public_text_id, getTextReplacements()); }
    void addCause(const std::string& cause) override { m_public_text += "\n" + cause; }

protected:
    explicit VxErrorData(Values... values) : VxErrorDataGeneric<Values...>(std::move(values)...) {}

    void setPublicTextId(const juce::Identifier& id) { m_public_text_id = id; }

private:
    juce::Identifier m_public_text_id;
    std::string m_public_text;
    std::string m_additional_text;
};

// Builds the report text shared by every kind.
std::string makeErrorReport(const VxErrorData_Base& errorData, std::int32_t id, const std::string& additionalText);

template <typename... Values>
std::string VxErrorData<Values...>::toString() const
{
    return makeErrorReport(*this, this->getId(), m_additional_text);
}

// A kind with its fixed code, code name, text id and value names.
template <ErrorCode::Value CodeValue, typename... Values>
class VxErrorKind : public VxErrorData<Values...>
{
public:
    static constexpr ErrorCode::Value Code = CodeValue;

protected:
    VxErrorKind(const char* codeName, const juce::Identifier& textId, std::vector<std::string> valueNames,
                Values... values)
        : VxErrorData<Values...>(std::move(values)...)
    {
        this->setErrorCodeName(codeName);
        this->setPublicTextId(textId);
        this->setValueNames(std::move(valueNames));
    }
};
} // namespace VX::ErrorHandling
