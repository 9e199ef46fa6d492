#pragma once

#include "Util/SourceLocationInfo.h"

#include <exception>
#include <string>

namespace Ostrel::Lib::Exception
{
// The foundation library's exception: what went wrong and where. what() is left as the standard one.
class OstrelException : public std::exception
{
public:
    OstrelException() = default;
    OstrelException(const SourceLocationInfo& location, std::string description);
    OstrelException(const OstrelException&) = default;
    ~OstrelException() override = default;

    // "Exception. Description: <description>, Location<location text>"
    virtual std::string toString() const;

    const std::string& getDescription() const { return m_description; }
    const SourceLocationInfo& getLocation() const { return m_location; }

private:
    std::string m_description;
    SourceLocationInfo m_location;
};

[[noreturn]] void throwOstrelException(const OstrelException& exception);
} // namespace Ostrel::Lib::Exception
