#pragma once

#include "Typewrapper/WrapperBase.h"

namespace Ostrel::Typewrapper
{
// Base of every mixin. The virtual base keeps one value part however many mixins a wrapper combines.
template <typename T>
class Mixin : public virtual WrapperBase<T>
{
};
} // namespace Ostrel::Typewrapper
