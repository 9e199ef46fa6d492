/*
 * Turns a run level into its name through a table and builds the payload's text from it.
 */
#include "Infrastructure/Messaging/Payloads/VxMessagePayloadRunLevel.h"

#include <array>

std::string_view getRunLevelName(Interfaceable::RunLevel runLevel)
{
    // Indexed by the enum's numeric value, so the order matters: 3 gives "Running", 5 or -1 no
    // name.
    constexpr std::array<std::string_view, 5> names{"Unknown", "NotInitialized", "Initializing", "Running",
                                                    "Shutdown"};
    const auto index = static_cast<int>(runLevel);
    return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)]
                                                                : std::string_view();
}

std::string VxMessagePayloadRunLevel::toString() const
{
    return "Runlevel:" + std::string(getRunLevelName(getParameter<0>()));
}
