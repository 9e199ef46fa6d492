#pragma once

#include <cstddef>
#include <cstdint>

// Counts the bits a sequence of writes would take; stands in for the bit writer when sizes are compared.
class ALACBitCounter
{
public:
    void write(std::uint32_t, int bitCount) { m_bitCount += static_cast<std::size_t>(bitCount); }
    std::size_t getBitCount() const { return m_bitCount; }

private:
    std::size_t m_bitCount = 0;
};
