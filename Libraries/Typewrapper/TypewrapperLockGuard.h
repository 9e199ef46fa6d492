#pragma once

#include "Util/FinalAction.h"

#include <utility>

namespace Ostrel::Typewrapper
{
// Runs the closing hook of a read or write bracket on every exit path, also when copying a value throws.
template <typename CloseHook>
class TypewrapperLockGuard : public Ostrel::Lib::Util::FinalAction<CloseHook>
{
public:
    explicit TypewrapperLockGuard(CloseHook closeHook)
        : Ostrel::Lib::Util::FinalAction<CloseHook>(std::move(closeHook))
    {
    }
};

template <typename CloseHook>
TypewrapperLockGuard(CloseHook) -> TypewrapperLockGuard<CloseHook>;
} // namespace Ostrel::Typewrapper
