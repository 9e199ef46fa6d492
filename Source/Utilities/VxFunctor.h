#pragma once

#include <functional>
#include <utility>

namespace VX::Util
{
// An action kept as a function object that takes and returns nothing.
class VxFunctor
{
public:
    explicit VxFunctor(std::function<void()> action) : m_action(std::move(action)) {}
    virtual ~VxFunctor() = default;

    virtual void execute()
    {
        if (m_action)
            m_action();
    }

private:
    std::function<void()> m_action;
};
} // namespace VX::Util
