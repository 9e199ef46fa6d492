/*
 * Stores a message's values in a tuple, hands out copies by index and joins their texts, so simple
 * payloads need no class of their own.
 */
#pragma once

#include "Infrastructure/Messaging/VxMessageParameterText.h"
#include "Infrastructure/Messaging/VxMessagePayloadBase.h"

#include <tuple>
#include <utility>

// A payload of one value per template argument. Its text is every parameter's text followed by "; ".
template <typename... T>
class VxMessagePayloadParameterTemplate : public VxMessagePayloadBase
{
public:
    explicit VxMessagePayloadParameterTemplate(T... parameters)
        : m_parameters(std::move(parameters)...)
    {
    }

    template <std::size_t I>
    auto getParameter() const
    {
        return std::get<I>(m_parameters);
    }

    std::string toString() const override
    {
        Ostrel::Lib::Util::StringConcatCustom text;
        // The comma fold runs left to right: the values 7 and true give "7; 1; ". The qualified
        // call finds just the overloads declared before this template, so new ones belong in
        // VxMessageParameterText.h.
        std::apply(
            [&text](const auto&... parameter) {
                ((VX::Messaging::appendParameterText(text, parameter), text.appendCString("; ")), ...);
            },
            m_parameters);
        return text.toStdString();
    }

private:
    std::tuple<T...> m_parameters;
};
