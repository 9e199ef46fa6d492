#pragma once

#include <string>

// Polymorphic base of every payload that carries data.
class VxMessagePayloadBase
{
public:
    virtual ~VxMessagePayloadBase() = default;
    virtual std::string toString() const = 0;
};
