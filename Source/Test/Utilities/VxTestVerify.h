#pragma once

namespace VX::Test::Util
{
// The one check through which the automated tests state their expectations. A failed check raises
// AutomatedTestFailed (451): the record is stored and announced, and a VxError carrying it is thrown. Before
// the error handler is initialised a failed check has no effect.
class VxTestVerify
{
public:
    VxTestVerify() = delete;

    static void verify(bool condition);
};
} // namespace VX::Test::Util
