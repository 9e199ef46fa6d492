#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

namespace VX::UI
{
// Stores a folder the user chose, to start in next time, into the project data without waiting for them: a
// store that finds them busy is tried again once they are free. Of several choices made meanwhile the latest
// wins, also over a retry of an earlier one that comes later. Message thread only.
class VxRememberedFolderStore
{
public:
    // tryStore writes the folder, or answers false without writing while the project data are busy.
    explicit VxRememberedFolderStore(std::function<bool(const juce::File&)> tryStore);

    void store(const juce::File& folder);

private:
    bool retry(std::uint64_t choice);

    std::function<bool(const juce::File&)> m_try_store;
    juce::File m_latest;
    std::uint64_t m_latest_choice = 0;
};
} // namespace VX::UI
