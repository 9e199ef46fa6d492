#pragma once

#include "Typewrapper/Mixin.h"

namespace Ostrel::Typewrapper
{
// Marks a value whose type is a unit of the units library. Controls and serialisation choose their
// behaviour by the value type; the mixin itself adds nothing.
template <typename T>
class Unit : public Mixin<T>
{
};
} // namespace Ostrel::Typewrapper
