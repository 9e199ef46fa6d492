#pragma once

#include <cstdint>

namespace VX::Preset
{
class VxIPresetHandler;
}

namespace VX::Test::AutomatedTest
{
// Checks the number of presets around a step of the preset test cases: built before the step with the number
// of presets the step adds (negative: removes), checked by an explicit call after it. The user, the
// factory and the whole count are compared through the test verification, so a mismatch fails the test
// case; the destructor checks nothing and never throws. While the process-wide switch is off, building and
// checking do nothing.
class VxSizeChecker
{
public:
    VxSizeChecker(Preset::VxIPresetHandler* preset_handler, std::int64_t delta);
    virtual ~VxSizeChecker();

    VxSizeChecker(const VxSizeChecker&) = delete;
    VxSizeChecker& operator=(const VxSizeChecker&) = delete;

    // Verifies the user, the whole and the factory count, in this order.
    void check() const;

    // The switch of all size checkers, initially on; only the test run thread touches it.
    static bool& checksEnabled();

private:
    Preset::VxIPresetHandler* m_preset_handler;
    std::int64_t m_expected_user_presets = 0;
    std::int64_t m_expected_factory_presets = 0;
    std::int64_t m_expected_all_presets = 0;
    bool m_active = false;
};
} // namespace VX::Test::AutomatedTest
