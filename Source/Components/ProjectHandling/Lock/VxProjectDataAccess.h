#pragma once

#include "Components/ProjectHandling/Lock/VxProjectDataLockTypes.h"
#include "Components/ProjectHandling/Lock/VxProjectDataUnlockedAccess.h"

namespace VX::ProjectHandling
{
// Stands for one kind of hold on the project data and, before handing anything out, checks that a hold of
// that kind exists at that moment. The check is process-wide: it proves that some hold of the kind exists,
// not that the calling thread has it. Reading under a write hold is allowed. Obtained from a held
// VxProjectDataLock, or built directly by code that runs inside a hold taken elsewhere.
// Each data getter runs doTypeCheck() first.
class VxProjectDataAccess : public VxProjectDataUnlockedAccess
{
public:
    explicit VxProjectDataAccess(AccessType access_type);
    VxProjectDataAccess(AccessType access_type, bool type_check);

    AccessType getAccessType() const { return m_access_type; }

    // Reports "isLockTypeCorrect()" when the check is on and no hold of this object's kind is in force.
    void doTypeCheck() const;
    bool isLockTypeCorrect() const;

protected:
    void checkAccess() const override { doTypeCheck(); }

private:
    AccessType m_access_type;
    bool m_type_check;
};
} // namespace VX::ProjectHandling
