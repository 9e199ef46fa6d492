/*
 * Stores a name that derived classes can change and callers can read.
 */
#pragma once

#include <string>
#include <utility>

namespace VX::Threading
{
// Holds the name of an application thread.
class VxThread
{
public:
    VxThread() = default;
    virtual ~VxThread() = default;

    VxThread(const VxThread&) = delete;
    VxThread& operator=(const VxThread&) = delete;

    const std::string& getThreadName() const { return m_name; }

protected:
    void setThreadName(std::string name) { m_name = std::move(name); }

private:
    // Read until setThreadName is called; the getter returns a reference to this very string.
    std::string m_name = "VxThread";
};
} // namespace VX::Threading
