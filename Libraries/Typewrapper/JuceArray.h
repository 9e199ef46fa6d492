#pragma once

#include "Typewrapper/StdIterator.h"

namespace Ostrel::Typewrapper
{
// A juce::Array value: get copies the whole array, set and assign replace it; every array is accepted.
template <typename T>
class JuceArray : public StdIterator<T>
{
public:
    bool isValid(const T& /*value*/) const override { return true; }
};
} // namespace Ostrel::Typewrapper
