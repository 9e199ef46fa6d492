#pragma once

namespace VX::Test::AutomatedTest
{
// The root of every test command.
class VxTestCommandBase
{
public:
    VxTestCommandBase() = default;
    virtual ~VxTestCommandBase();

    VxTestCommandBase(const VxTestCommandBase&) = delete;
    VxTestCommandBase& operator=(const VxTestCommandBase&) = delete;
};
} // namespace VX::Test::AutomatedTest
