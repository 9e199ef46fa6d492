#pragma once

#include "Typewrapper/Mixin.h"
#include "Typewrapper/TolerantEquality.h"

#include <limits>

namespace Ostrel::Typewrapper
{
// A value between a minimum and a maximum, both allowed. Until a range other than the limits of T has been
// set, every value is refused.
template <typename T>
class ValueRange : public Mixin<T>
{
public:
    // The range is stored even when the value is already initialised; the value then stays.
    void setRangeAndInitialValue(const T& minimum, const T& maximum, const T& initialValue)
    {
        setRange(minimum, maximum);
        this->setInitialValue(initialValue);
    }

    // A new range alone; the value stays even when it now lies outside.
    void setRange(const T& minimum, const T& maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
        m_range_set = true;
    }

    bool isValid(const T& value) const override
    {
        if (!isRangeSet())
            return false;
        return m_minimum <= value && value <= m_maximum;
    }

    bool isRangeSet() const
    {
        return m_range_set && !valuesEqual(m_minimum, std::numeric_limits<T>::min()) &&
               !valuesEqual(m_maximum, std::numeric_limits<T>::max());
    }

    const T& getMinimum() const { return m_minimum; }
    const T& getMaximum() const { return m_maximum; }

protected:
    bool m_range_set = false;
    T m_minimum = std::numeric_limits<T>::min();
    T m_maximum = std::numeric_limits<T>::max();
};
} // namespace Ostrel::Typewrapper
