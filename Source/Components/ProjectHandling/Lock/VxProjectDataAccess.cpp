/*
 * Compares the kind fixed at construction with the lock state, read anew from VxReaderWriterData
 * on every check, so the answer can change during the object's life.
 */
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"

#include "Components/ProjectHandling/Lock/VxReaderWriterData.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::ProjectHandling
{
VxProjectDataAccess::VxProjectDataAccess(AccessType access_type)
    : VxProjectDataAccess(access_type, true)
{
}

VxProjectDataAccess::VxProjectDataAccess(AccessType access_type, bool type_check)
    : m_access_type(access_type)
    , m_type_check(type_check)
{
}

void VxProjectDataAccess::doTypeCheck() const
{
    if (m_type_check)
        VX_PRECONDITION(isLockTypeCorrect());
}

bool VxProjectDataAccess::isLockTypeCorrect() const
{
    const auto& reader_writer_data = VxReaderWriterData::instance();
    // Lets a Read object pass under a write hold; a Write object gets no such allowance and needs
    // the exact match below.
    if (m_access_type == AccessType::Read && reader_writer_data.isWriteLocked() && !reader_writer_data.isReadLocked())
        return true;
    return reader_writer_data.getAccessType() == m_access_type;
}
} // namespace VX::ProjectHandling
