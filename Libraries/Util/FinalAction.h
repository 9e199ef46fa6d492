#pragma once

#include "Util/RaiiBase.h"

#include <utility>

namespace Ostrel::Lib::Util
{
// Runs the callable when the scope ends, however it ends.
template <typename Callable>
class FinalAction : public RaiiBase
{
public:
    explicit FinalAction(Callable callable)
        : m_callable(std::move(callable))
    {
    }

    ~FinalAction() override
    {
        if (m_armed)
            m_callable();
    }

private:
    Callable m_callable;
    bool m_armed = true;
};
} // namespace Ostrel::Lib::Util
