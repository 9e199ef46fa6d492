/*
 * The earlier value is kept as an optional, so a variable that was set but empty comes back empty,
 * and one that was not set is removed again. Objects for the same name must end in reverse order.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace Quorvin::Test
{
// Sets an environment variable while it lives and then restores what was there.
class ScopedEnvironmentValue
{
public:
    ScopedEnvironmentValue(const char* name, const char* value)
        : m_name(name)
    {
        // Copied before setenv, which may invalidate the pointer from getenv.
        if (const char* previous = std::getenv(name))
            m_previous = previous;
        ::setenv(name, value, 1);
    }
    ~ScopedEnvironmentValue()
    {
        if (m_previous)
            ::setenv(m_name.c_str(), m_previous->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

    ScopedEnvironmentValue(const ScopedEnvironmentValue&) = delete;
    ScopedEnvironmentValue& operator=(const ScopedEnvironmentValue&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};
} // namespace Quorvin::Test
