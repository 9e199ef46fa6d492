#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace Ostrel::Lib::Util
{
// Text builder for log lines and reports. Texts below 1024 bytes stay in the inline buffer,
// so building a short line never touches the heap. The text is zero-terminated at all times.
class StringConcatCustom
{
public:
    static constexpr std::size_t InlineCapacity = 1024;

    StringConcatCustom();
    ~StringConcatCustom();

    StringConcatCustom(const StringConcatCustom&) = delete;
    StringConcatCustom& operator=(const StringConcatCustom&) = delete;

    void append(const char* bytes, std::size_t count);
    void append(const std::string& text);
    void append(std::string_view text);
    void appendCString(const char* text);
    void appendChar(char character);
    void appendInt(int value);
    void appendUnsigned(std::uint64_t value);
    void appendUnsigned(std::uint32_t value);
    void appendDouble(double value);

    // The UTF-8 text of a juce::String. A template so that this library needs no JUCE of its own.
    template <typename JuceString>
    void appendJuceString(const JuceString& text)
    {
        append(text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    template <typename T>
    void appendStreamed(const T& value)
    {
        std::ostringstream stream;
        stream << value;
        append(stream.str());
    }

    const char* data() const { return m_heap_block != nullptr ? m_heap_block : m_inline_buffer; }
    std::size_t length() const { return m_length; }
    std::size_t capacity() const { return m_capacity; }
    std::string toStdString() const;

    void grow(std::size_t count);

private:
    char* activeStorage() { return m_heap_block != nullptr ? m_heap_block : m_inline_buffer; }

    char m_inline_buffer[InlineCapacity] = {};
    std::size_t m_capacity = InlineCapacity;
    char* m_heap_block = nullptr;
    std::size_t m_length = 0;
};
} // namespace Ostrel::Lib::Util
