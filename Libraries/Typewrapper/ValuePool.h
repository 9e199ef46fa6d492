#pragma once

#include "Typewrapper/Mixin.h"
#include "Typewrapper/TolerantEquality.h"

#include <algorithm>
#include <vector>

namespace Ostrel::Typewrapper
{
// A value taken from a list of allowed values. An empty pool allows every value. Floating values are
// members of the pool when they are tolerantly equal to an element.
template <typename T>
class ValuePool : public Mixin<T>
{
public:
    // The pool is replaced even when the value is already initialised; the value then stays.
    void setPool(const std::vector<T>& pool, const T& initialValue)
    {
        m_pool = pool;
        this->setInitialValue(initialValue);
    }

    bool isValid(const T& value) const override { return m_pool.empty() || indexOf(value) >= 0; }

    // The index of the current value in the pool, -1 when it is not in it. Reads without the read hooks.
    int indexOfCurrentValue() const { return indexOf(this->m_value); }

    const std::vector<T>& getPool() const { return m_pool; }

protected:
    int indexOf(const T& value) const
    {
        const auto equalsValue = [&value](const T& element) { return valuesEqual(element, value); };
        const auto found = std::find_if(m_pool.begin(), m_pool.end(), equalsValue);
        return found == m_pool.end() ? -1 : static_cast<int>(found - m_pool.begin());
    }

    std::vector<T> m_pool;
};
} // namespace Ostrel::Typewrapper
