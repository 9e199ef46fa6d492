#pragma once

#include "Typewrapper/WrapperBase.h"

#include <functional>

namespace Ostrel::Typewrapper
{
// The concrete typed value: T with the behaviour of the given mixins, in their order. Where a mixin overrides
// the validation, its version is in force.
template <typename T, template <typename> class... Mixins>
class Wrapper : public virtual WrapperBase<T>, public Mixins<T>...
{
public:
    // Uninitialised, with a default-constructed value.
    Wrapper() = default;

    explicit Wrapper(const T& initialValue) { this->setInitialValue(initialValue); }

    Wrapper(const Wrapper&) = default;
    Wrapper& operator=(const Wrapper&) = default;
    Wrapper(Wrapper&&) = default;

    // A handle that refers to this wrapper.
    virtual std::reference_wrapper<Wrapper> getHandle() { return std::ref(*this); }
};
} // namespace Ostrel::Typewrapper
