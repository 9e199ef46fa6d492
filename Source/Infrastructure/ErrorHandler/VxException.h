#pragma once

#include <exception>
#include <string>

namespace VX::ErrorHandling
{
// Root of the application's exceptions. The text lives in the description; what() stays the
// standard library's own.
class VxException : public std::exception
{
public:
    VxException() = default;
    VxException(const VxException&) = default;
    VxException& operator=(const VxException&) = default;
    ~VxException() override = default;

    const std::string& getDescription() const { return m_description; }

protected:
    explicit VxException(std::string description) : m_description(std::move(description)) {}

private:
    std::string m_description;
};
} // namespace VX::ErrorHandling
