#pragma once

#include "Infrastructure/Logging/VxLogCategory.h"
#include "Logging/LogLevel.h"
#include "Util/StringConcatCustom.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace juce
{
class String;
}

// Writes tabular log output: name/value rows with a fixed-width name column, centred banners and
// section headers, every line with the writer's level and category.
using Ostrel::Lib::Util::StringConcatCustom;

class VxLogWriter
{
public:
    static constexpr int DefaultNameWidth = 40;

    VxLogWriter(LogLevel level, VxLogCategory category, int nameWidth = DefaultNameWidth);
    // A writer that lays lines out as `layout` does but collects their texts instead of logging them.
    static VxLogWriter collecting(const VxLogWriter& layout, std::vector<std::string>& lines);

    void writeRow(std::string_view name, const juce::String& value) const;
    void writeRow(std::string_view name, const std::string& value) const;
    void writeRow(std::string_view name, std::string_view value) const;
    void writeRow(std::string_view name, const char* value) const;
    void writeRow(std::string_view name, int value) const;
    void writeRow(std::string_view name, std::uint32_t value) const;
    void writeRow(std::string_view name, std::uint64_t value) const;
    // The row of a pointer that does not exist: the value reads "nullptr".
    void writeRow(std::string_view name, std::nullptr_t) const;

    // A dash line, the text centred on it, a dash line. Texts of up to 61 characters.
    void writeBanner(std::string_view text) const;
    // Always written at level error in category ExceptionHandler, whatever this writer's are.
    void writeSectionHeader(std::string_view text) const;

    LogLevel getLevel() const { return m_level; }
    VxLogCategory getCategory() const { return m_category; }
    int getNameWidth() const { return m_name_width; }

private:
    void writeRowText(std::string_view name, std::string_view value) const;
    // Without a std::string: rows are written by the crash report too.
    template <typename Number>
    void writeNumberRow(std::string_view name, Number value) const;
    void writeLine(std::string_view text) const;
    void emit(LogLevel level, VxLogCategory category, StringConcatCustom& text) const;

    LogLevel m_level;
    VxLogCategory m_category;
    int m_name_width;
    std::vector<std::string>* m_collected_lines = nullptr;
};

// The one writer of the crash report and the long system report: level error, category
// ExceptionHandler, name width 40.
const VxLogWriter& getCrashInformationWriter();
