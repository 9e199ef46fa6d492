#pragma once

#include <cstddef>
#include <cstdint>

// Writes bit fields, most significant bit first, into a caller's buffer of fixed capacity. A write that does
// not fit is refused as a whole and marks the writer as overflowed; nothing is ever stored past the buffer.
class ALACBitWriter
{
public:
    ALACBitWriter(std::uint8_t* buffer, std::size_t capacity);

    // The low bitCount bits (0 to 32) of value.
    void write(std::uint32_t value, int bitCount);
    // Zero bits up to the next byte boundary, so that every written bit is in the buffer.
    void alignToByte();

    std::size_t getBitCount() const { return m_bitCount; }
    // Bytes holding written bits, the last one possibly partly filled.
    std::size_t getByteCount() const { return (m_bitCount + 7) / 8; }
    bool hasOverflowed() const { return m_overflowed; }

private:
    std::uint8_t* m_buffer;
    std::size_t m_capacityBits;
    std::size_t m_bitCount = 0;
    std::size_t m_byteIndex = 0;
    std::uint64_t m_pending = 0;
    int m_pendingBits = 0;
    bool m_overflowed = false;
};
