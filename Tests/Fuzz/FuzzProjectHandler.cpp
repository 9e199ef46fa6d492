/*
 * Registers the handler with the interface manager for exactly its own lifetime, creates its
 * working folder, and empties model and folder together for a new project.
 */
#include "FuzzProjectHandler.h"

#include "InterfaceManagement/InterfaceManager.h"

namespace Quorvin::Fuzz
{
FuzzProjectHandler::FuzzProjectHandler()
{
    InterfaceManager::setInterface<VX::ProjectHandling::VxIProjectHandler>(this);
    m_files.createWorkingDirectory();
}

FuzzProjectHandler::~FuzzProjectHandler()
{
    InterfaceManager::removeInterface<VX::ProjectHandling::VxIProjectHandler>();
}

void FuzzProjectHandler::projectNew()
{
    m_project.clear();
    m_files.resetWorkingDirectory();
}
} // namespace Quorvin::Fuzz
