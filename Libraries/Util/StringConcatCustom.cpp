/*
 * Builds text in an inline buffer and moves to a heap block once it no longer fits. The other
 * append functions format or measure their input and pass it to the byte version of append, which
 * alone writes it and keeps the terminator.
 */
#include "Util/StringConcatCustom.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace Ostrel::Lib::Util
{
StringConcatCustom::StringConcatCustom() = default;

StringConcatCustom::~StringConcatCustom()
{
    delete[] m_heap_block;
}

void StringConcatCustom::append(const char* bytes, std::size_t count)
{
    // An empty view may carry no pointer at all, which memcpy must not be given even for no bytes.
    if (count == 0)
        return;
    // Equality also grows, because one byte is kept for the terminator: a capacity of 1024 holds
    // 1023 characters.
    if (m_length + count >= m_capacity)
        grow(count);

    std::memcpy(activeStorage() + m_length, bytes, count);
    m_length += count;
    activeStorage()[m_length] = '\0';
}

void StringConcatCustom::append(const std::string& text)
{
    append(text.data(), text.size());
}

void StringConcatCustom::append(std::string_view text)
{
    append(text.data(), text.size());
}

void StringConcatCustom::appendCString(const char* text)
{
    append(text, std::strlen(text));
}

void StringConcatCustom::appendChar(char character)
{
    append(&character, 1);
}

void StringConcatCustom::appendInt(int value)
{
    char digits[16];
    const int count = std::snprintf(digits, sizeof(digits), "%d", value);
    append(digits, static_cast<std::size_t>(count));
}

void StringConcatCustom::appendUnsigned(std::uint64_t value)
{
    char digits[24];
    const int count = std::snprintf(digits, sizeof(digits), "%" PRIu64, value);
    append(digits, static_cast<std::size_t>(count));
}

void StringConcatCustom::appendUnsigned(std::uint32_t value)
{
    appendUnsigned(static_cast<std::uint64_t>(value));
}

void StringConcatCustom::appendDouble(double value)
{
    char digits[64];
    const int count = std::snprintf(digits, sizeof(digits), "%g", value);
    append(digits, static_cast<std::size_t>(count));
}

std::string StringConcatCustom::toStdString() const
{
    return std::string(data());
}

// Grows by a fifth of the capacity or 1024 bytes, whichever is more. With length 1000 and count
// 3000, the first step gives only 2048, so the capacity becomes 5024.
void StringConcatCustom::grow(std::size_t count)
{
    std::size_t new_capacity = m_capacity + std::max<std::size_t>(InlineCapacity, m_capacity / 5);
    if (new_capacity <= m_length + count)
        new_capacity = m_length + count + InlineCapacity;

    char* new_block = new char[new_capacity];
    std::memcpy(new_block, data(), m_length);
    new_block[m_length] = '\0';
    // The old block is freed only after the copy, because data() may point into it.
    delete[] m_heap_block;
    m_heap_block = new_block;
    m_capacity = new_capacity;
}
} // namespace Ostrel::Lib::Util
