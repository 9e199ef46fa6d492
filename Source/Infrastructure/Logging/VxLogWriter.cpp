#include "Infrastructure/Logging/VxLogWriter.h"

#include "Infrastructure/Logging/VxLogging.h"

#include <juce_core/juce_core.h>

namespace
{
constexpr std::size_t bannerWidth = 61;
constexpr std::size_t bannerCentre = 30;

void appendBlanks(StringConcatCustom& text, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        text.appendChar(' ');
}

void writeText(LogLevel level, VxLogCategory category, std::string_view line)
{
    StringConcatCustom text;
    text.append(line);
    logMessage(level, category, text);
}
} // namespace

VxLogWriter::VxLogWriter(LogLevel level, VxLogCategory category, int nameWidth)
    : m_level(level), m_category(category), m_name_width(nameWidth)
{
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
    writeRowText(name, value != nullptr ? std::string_view(value) : std::string_view("nullptr"));
}

void VxLogWriter::writeRow(std::string_view name, int value) const
{
    writeRowText(name, std::to_string(value));
}

void VxLogWriter::writeRow(std::string_view name, std::uint32_t value) const
{
    writeRowText(name, std::to_string(value));
}

void VxLogWriter::writeRow(std::string_view name, std::uint64_t value) const
{
    writeRowText(name, std::to_string(value));
}

void VxLogWriter::writeRow(std::string_view name, std::nullptr_t) const
{
    writeRowText(name, "nullptr");
}

void VxLogWriter::writeRowText(std::string_view name, std::string_view value) const
{
    StringConcatCustom text;
    text.append(name);
    if (m_name_width > 0 && name.size() < static_cast<std::size_t>(m_name_width))
        appendBlanks(text, static_cast<std::size_t>(m_name_width) - name.size());
    text.appendCString(": ");
    text.append(value);
    logMessage(m_level, m_category, text);
}

void VxLogWriter::writeBanner(std::string_view text) const
{
    const std::string dashes(bannerWidth, '-');
    const auto half = text.size() / 2;
    const auto indent = half < bannerCentre ? bannerCentre - half : 0;

    writeLine(dashes);
    writeLine(std::string(indent, ' ') + std::string(text));
    writeLine(dashes);
}

void VxLogWriter::writeSectionHeader(std::string_view text) const
{
    const auto& crashWriter = getCrashInformationWriter();
    writeText(crashWriter.getLevel(), crashWriter.getCategory(), "         -----   " + std::string(text) + "   -----");
}

void VxLogWriter::writeLine(std::string_view text) const
{
    writeText(m_level, m_category, text);
}

const VxLogWriter& getCrashInformationWriter()
{
    static const VxLogWriter writer(LogLevelError, VxLogCategory::ExceptionHandler, VxLogWriter::DefaultNameWidth);
    return writer;
}
