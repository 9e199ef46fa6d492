#pragma once

namespace Ostrel::Lib::Util
{
// Base of every scope object (locks, guards, final actions): the work is done in constructor and destructor.
class RaiiBase
{
public:
    RaiiBase() = default;
    virtual ~RaiiBase() = default;

    RaiiBase(const RaiiBase&) = delete;
    RaiiBase& operator=(const RaiiBase&) = delete;
};
} // namespace Ostrel::Lib::Util
