/*
 * Keeps a description and a source location apart, and joins them into one text when toString is
 * called.
 */
#include "Exception/OstrelException.h"

#include "Util/StringConcatCustom.h"

namespace Ostrel::Lib::Exception
{
OstrelException::OstrelException(const SourceLocationInfo& location, std::string description)
    : m_description(std::move(description))
    , m_location(location)
{
}

std::string OstrelException::toString() const
{
    Util::StringConcatCustom text;
    text.appendCString("Exception. Description: ");
    text.append(m_description);
    text.appendCString(", Location");
    text.append(m_location.toString());
    return text.toStdString();
}

void throwOstrelException(const OstrelException& exception)
{
    // The thrown object is a copy of type OstrelException, whatever class the reference stands
    // for.
    throw OstrelException(exception);
}
} // namespace Ostrel::Lib::Exception
