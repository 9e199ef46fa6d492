#pragma once

#include "Util/RaiiBase.h"
#include "Utilities/VxAssertUtils.h"

#include <cstddef>

namespace VX::Util
{
// Sets the assertion mode for its lifetime and restores the mode it found; changers nest.
class VxTemporaryAssertionModeChanger : public Ostrel::Lib::Util::RaiiBase
{
public:
    explicit VxTemporaryAssertionModeChanger(VxAssertionMode mode);
    ~VxTemporaryAssertionModeChanger() override;

private:
    VxAssertionMode m_mode;
    VxAssertionMode m_previous_mode;
    std::size_t m_user_action_depth = 0;
};
} // namespace VX::Util
