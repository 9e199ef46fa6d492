#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataItemGroupHandler.h"

namespace Quorvin::Test
{
// A fresh item group handler in place of the process-wide one while it lives, so that a test builds its own
// hierarchy and leaves the process-wide one as it found it.
class ScopedItemGroupHandler
{
public:
    ScopedItemGroupHandler()
        : m_previous(VX::Data::VxProjectDataItemGroupHandler::replaceInstance(&m_handler))
    {
    }
    ~ScopedItemGroupHandler() { VX::Data::VxProjectDataItemGroupHandler::replaceInstance(m_previous); }

    ScopedItemGroupHandler(const ScopedItemGroupHandler&) = delete;
    ScopedItemGroupHandler& operator=(const ScopedItemGroupHandler&) = delete;

    VX::Data::VxProjectDataItemGroupHandler& operator*() { return m_handler; }
    VX::Data::VxProjectDataItemGroupHandler* operator->() { return &m_handler; }

private:
    VX::Data::VxProjectDataItemGroupHandler m_handler;
    VX::Data::VxProjectDataItemGroupHandler* m_previous;
};
} // namespace Quorvin::Test
