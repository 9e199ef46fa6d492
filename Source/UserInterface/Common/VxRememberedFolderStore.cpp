#include "UserInterface/Common/VxRememberedFolderStore.h"

#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"

#include <utility>

namespace VX::UI
{
VxRememberedFolderStore::VxRememberedFolderStore(std::function<bool(const juce::File&)> tryStore)
    : m_try_store(std::move(tryStore))
{
}

void VxRememberedFolderStore::store(const juce::File& folder)
{
    m_latest = folder;
    const auto choice = ++m_latest_choice;
    if (!m_try_store(folder))
        ProjectHandling::VxProjectDataRetry::retryLater([this, choice] { return retry(choice); });
}

// A later choice has been stored or waits itself: this one is done.
bool VxRememberedFolderStore::retry(std::uint64_t choice)
{
    return choice != m_latest_choice || m_try_store(m_latest);
}
} // namespace VX::UI
