#pragma once

#include "Typewrapper/Mixin.h"

namespace Ostrel::Typewrapper
{
// A read-only value: after its initial value nothing changes it, neither assign nor set.
template <typename T>
class Const : public Mixin<T>
{
public:
    const T& assign(const T& /*value*/) override { return this->m_value; }
    bool isValid(const T& /*value*/) const override { return false; }
};
} // namespace Ostrel::Typewrapper
