/*
 * Packs bit fields through a 64-bit accumulator that hands over whole bytes and keeps at most 7
 * bits between writes.
 */
#include "ALACBitWriter.h"

ALACBitWriter::ALACBitWriter(std::uint8_t* buffer, std::size_t capacity)
    : m_buffer(buffer), m_capacityBits(capacity * 8)
{
}

void ALACBitWriter::write(std::uint32_t value, int bitCount)
{
    if (bitCount <= 0 || m_overflowed)
        return;
    if (bitCount > 32 || m_bitCount + static_cast<std::size_t>(bitCount) > m_capacityBits)
    {
        // The flag is sticky: a later, shorter field must not slip in behind the refused one and
        // shift the stream.
        m_overflowed = true;
        return;
    }
    const std::uint64_t mask = (std::uint64_t{1} << bitCount) - 1;
    m_pending = (m_pending << bitCount) | (value & mask);
    m_pendingBits += bitCount;
    m_bitCount += static_cast<std::size_t>(bitCount);
    while (m_pendingBits >= 8)
    {
        m_pendingBits -= 8;
        m_buffer[m_byteIndex++] = static_cast<std::uint8_t>(m_pending >> m_pendingBits);
    }
}

void ALACBitWriter::alignToByte()
{
    if (m_pendingBits > 0)
        write(0, 8 - m_pendingBits);
}
