#pragma once

#include "Typewrapper/Mixin.h"

namespace Ostrel::Typewrapper
{
// Base of the mixins for values of class type (containers).
template <typename T>
class ClassBase : public Mixin<T>
{
};
} // namespace Ostrel::Typewrapper
