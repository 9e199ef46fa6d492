/*
 * Keeps a call site's file, line and function and formats them through StringConcatCustom, cutting
 * the path down to the file name for the long form.
 */
#include "Util/SourceLocationInfo.h"

#include "Util/StringConcatCustom.h"

#include <string_view>

namespace
{
// The result is a view into path, so path must outlive it. Backslashes count only when there is no
// slash: "C:\src\B.cpp" gives "B.cpp".
std::string_view fileNameOf(const std::string& path)
{
    auto separator = path.find_last_of('/');
    if (separator == std::string::npos)
        separator = path.find_last_of('\\');
    if (separator == std::string::npos)
        return path;
    return std::string_view(path).substr(separator + 1);
}
} // namespace

SourceLocationInfo::SourceLocationInfo(std::string file, int line, std::string function)
    : m_file(std::move(file))
    , m_line(line)
    , m_function(std::move(function))
{
}

std::string SourceLocationInfo::toString() const
{
    Ostrel::Lib::Util::StringConcatCustom text;
    text.append(fileNameOf(m_file));
    text.appendChar(':');
    text.appendInt(m_line);
    text.appendCString(" --- ");
    text.append(m_function);
    text.appendCString("()");
    return text.toStdString();
}

std::string SourceLocationInfo::toShortString() const
{
    Ostrel::Lib::Util::StringConcatCustom text;
    text.append(m_function);
    text.appendCString("():");
    text.appendInt(m_line);
    return text.toStdString();
}

// A missing function name alone does not make the location empty.
bool SourceLocationInfo::isEmpty() const
{
    return m_file.empty() || m_line == 0;
}
