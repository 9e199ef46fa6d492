#pragma once

#include <cstdint>

namespace VX::Data
{
// A versioned writer and reader of the project settings object.
class VxIProjectSettingsSerializer
{
public:
    // The format version the serializer implements.
    virtual std::uint32_t getVersion() const = 0;
    virtual ~VxIProjectSettingsSerializer() = default;
};
} // namespace VX::Data
