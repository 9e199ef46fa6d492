#pragma once

#include <string>

// Where something happened: file, line and qualified function name of a call site.
class SourceLocationInfo
{
public:
    SourceLocationInfo() = default;
    SourceLocationInfo(std::string file, int line, std::string function);
    virtual ~SourceLocationInfo() = default;

    // The virtual destructor would suppress the implicit moves, so copying and moving are both
    // defaulted explicitly.
    SourceLocationInfo(const SourceLocationInfo&) = default;
    SourceLocationInfo& operator=(const SourceLocationInfo&) = default;
    SourceLocationInfo(SourceLocationInfo&&) = default;
    SourceLocationInfo& operator=(SourceLocationInfo&&) = default;

    // "File.ext:12 --- Namespace::Class::function()"
    std::string toString() const;
    // "Namespace::Class::function():12"
    std::string toShortString() const;
    bool isEmpty() const;

    const std::string& getFile() const { return m_file; }
    int getLine() const { return m_line; }
    const std::string& getFunction() const { return m_function; }

private:
    std::string m_file;
    int m_line = 0;
    std::string m_function;
};
