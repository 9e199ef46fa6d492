#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class VxMessageBase;

namespace VX::Messaging
{
// Holds messages of one id back from their receivers while all of its conditions are true (an empty list
// counts as true): the action takes such a message, the resend action gets a held message back once the
// conditions no longer all hold.
class VxMessageFilter
{
public:
    using Condition = std::function<bool()>;
    using Conditions = std::vector<Condition>;
    using Action = std::function<void(VxMessageBase&)>;
    using ResendAction = std::function<void(VxMessageBase*)>;

    VxMessageFilter(Conditions conditions, Action action, std::int32_t messageId, ResendAction resendAction)
        : m_conditions(std::move(conditions))
        , m_action(std::move(action))
        , m_message_id(messageId)
        , m_resend_action(std::move(resendAction))
    {
    }
    virtual ~VxMessageFilter() = default;

    virtual Conditions& getConditions() { return m_conditions; }
    virtual Action& getAction() { return m_action; }
    virtual std::int32_t getMessageId() const { return m_message_id; }
    virtual ResendAction getResendAction() const { return m_resend_action; }

private:
    Conditions m_conditions;
    Action m_action;
    std::int32_t m_message_id;
    ResendAction m_resend_action;
};
} // namespace VX::Messaging
