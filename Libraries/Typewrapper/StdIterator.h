#pragma once

#include "Typewrapper/ClassBase.h"

namespace Ostrel::Typewrapper
{
// Base of the mixins for containers that can be iterated.
template <typename T>
class StdIterator : public ClassBase<T>
{
};
} // namespace Ostrel::Typewrapper
