/*
 * Lays out log lines as name/value rows, banners and section headers. The write methods build
 * their text in a StringConcatCustom and pass it to emit. There the line is either logged or, for
 * a collecting writer, appended to the caller's list. The writeRow overloads only turn their value
 * into text, so the row layout exists once, in writeRowText.
 */
#include "Infrastructure/Logging/VxLogWriter.h"

#include "Infrastructure/Logging/VxLogging.h"

#include <juce_core/juce_core.h>

#include <charconv>

namespace
{
constexpr std::size_t bannerWidth = 61;
constexpr std::size_t bannerCentre = 30;

void appendBlanks(StringConcatCustom& text, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        text.appendChar(' ');
}

void appendDashes(StringConcatCustom& text, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        text.appendChar('-');
}

// The result points into the caller's buffer and is valid only as long as that buffer. An integer
// of up to 64 bits needs at most 20 characters with its sign, so 24 are enough.
template <typename Number>
std::string_view toDecimal(char (&digits)[24], Number value)
{
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    return std::string_view(digits, static_cast<std::size_t>(result.ptr - digits));
}

} // namespace

VxLogWriter::VxLogWriter(LogLevel level, VxLogCategory category, int nameWidth)
    : m_level(level), m_category(category), m_name_width(nameWidth)
{
}

VxLogWriter VxLogWriter::collecting(const VxLogWriter& layout, std::vector<std::string>& lines)
{
    VxLogWriter writer(layout.m_level, layout.m_category, layout.m_name_width);
    // Only the address is kept: the list must outlive the writer.
    writer.m_collected_lines = &lines;
    return writer;
}

void VxLogWriter::emit(LogLevel level, VxLogCategory category, StringConcatCustom& text) const
{
    // Collected lines bypass the filter and lose level and category; whoever logs them later has
    // to supply both.
    if (m_collected_lines != nullptr)
        m_collected_lines->emplace_back(text.data(), text.length());
    else
        logMessage(level, category, text);
}

void VxLogWriter::writeRow(std::string_view name, const juce::String& value) const
{
    writeRowText(name, value.toStdString());
}

void VxLogWriter::writeRow(std::string_view name, const std::string& value) const
{
    writeRowText(name, value);
}

void VxLogWriter::writeRow(std::string_view name, std::string_view value) const
{
    writeRowText(name, value);
}

void VxLogWriter::writeRow(std::string_view name, const char* value) const
{
    // A string_view must not be built from a null pointer, so null is written as a word.
    writeRowText(name, value != nullptr ? std::string_view(value) : std::string_view("nullptr"));
}

void VxLogWriter::writeRow(std::string_view name, int value) const
{
    writeNumberRow(name, value);
}

void VxLogWriter::writeRow(std::string_view name, std::uint32_t value) const
{
    writeNumberRow(name, value);
}

void VxLogWriter::writeRow(std::string_view name, std::uint64_t value) const
{
    writeNumberRow(name, value);
}

void VxLogWriter::writeRow(std::string_view name, std::nullptr_t) const
{
    writeRowText(name, "nullptr");
}

template <typename Number>
void VxLogWriter::writeNumberRow(std::string_view name, Number value) const
{
    char digits[24];
    writeRowText(name, toDecimal(digits, value));
}

void VxLogWriter::writeRowText(std::string_view name, std::string_view value) const
{
    StringConcatCustom text;
    text.append(name);
    // With width 40, "Page size" (9 characters) gets 31 blanks. A longer name is kept whole and
    // gets none; the size check also keeps the unsigned subtraction from wrapping.
    if (m_name_width > 0 && name.size() < static_cast<std::size_t>(m_name_width))
        appendBlanks(text, static_cast<std::size_t>(m_name_width) - name.size());
    text.appendCString(": ");
    text.append(value);
    emit(m_level, m_category, text);
}

// Built in place, without a std::string: the crash report writes banners and headers while the allocator
// may be locked.
void VxLogWriter::writeBanner(std::string_view text) const
{
    // A text of 20 characters is indented by 20 blanks; from 60 characters on the indent is 0.
    const auto half = text.size() / 2;
    const auto indent = half < bannerCentre ? bannerCentre - half : 0;

    StringConcatCustom dashes;
    appendDashes(dashes, bannerWidth);
    StringConcatCustom centred;
    appendBlanks(centred, indent);
    centred.append(text);

    emit(m_level, m_category, dashes);
    emit(m_level, m_category, centred);
    emit(m_level, m_category, dashes);
}

void VxLogWriter::writeSectionHeader(std::string_view text) const
{
    const auto& crashWriter = getCrashInformationWriter();
    StringConcatCustom header;
    header.appendCString("         -----   ");
    header.append(text);
    header.appendCString("   -----");
    // Goes through this writer's emit, so a collecting writer collects its headers too.
    emit(crashWriter.getLevel(), crashWriter.getCategory(), header);
}

void VxLogWriter::writeLine(std::string_view text) const
{
    StringConcatCustom line;
    line.append(text);
    emit(m_level, m_category, line);
}

const VxLogWriter& getCrashInformationWriter()
{
    static const VxLogWriter writer(LogLevelError, VxLogCategory::ExceptionHandler, VxLogWriter::DefaultNameWidth);
    return writer;
}
