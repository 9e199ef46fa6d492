/*
 * Serves plain files from one folder in the project handler's place. The constructor registers the
 * object as the process's project handler and the destructor removes it, so code under test
 * reaches it through InterfaceManager. Requested and deleted names are kept for tests to count,
 * and a name with no file behind it raises FileNotFound.
 */
#include "TrackTestSupport.h"

#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <stdexcept>

namespace Quorvin::Test
{
using VX::ErrorHandling::VxErrorData_FileNotFound;
using VX::ErrorHandling::VxErrorHandler;

WorkingFolderProjectHandler::WorkingFolderProjectHandler(const juce::File& folder)
    : m_folder(folder)
{
    InterfaceManager::setInterface<VX::ProjectHandling::VxIProjectHandler>(this);
}

WorkingFolderProjectHandler::~WorkingFolderProjectHandler()
{
    InterfaceManager::removeInterface<VX::ProjectHandling::VxIProjectHandler>();
}

juce::File WorkingFolderProjectHandler::getFile(const juce::String& fileName)
{
    // Noted before the lookup, so a request that ends in FileNotFound is counted as well.
    m_asked.push_back(fileName);
    const auto file = m_folder.getChildFile(fileName);
    if (!file.existsAsFile())
        VxErrorHandler::setErrorAndThrow<VxErrorData_FileNotFound>(VX_SOURCE_LOCATION(), fileName.toStdString());
    return file;
}

bool WorkingFolderProjectHandler::hasFile(const juce::String& fileName)
{
    // Answers without raising an error and leaves no entry in m_asked.
    return m_folder.getChildFile(fileName).existsAsFile();
}

void WorkingFolderProjectHandler::deleteFile(const juce::String& fileName)
{
    // Noted first, so an attempt on a missing file shows up too.
    m_deleted.push_back(fileName);
    const auto file = m_folder.getChildFile(fileName);
    if (!file.existsAsFile())
        VxErrorHandler::setErrorAndThrow<VxErrorData_FileNotFound>(VX_SOURCE_LOCATION(), fileName.toStdString());
    file.deleteFile();
}

VX::Data::VxProjectData& WorkingFolderProjectHandler::getProjectData()
{
    throw std::logic_error("the working-folder stand-in holds no project");
}

VX::Data::VxProjectSettings& WorkingFolderProjectHandler::getProjectSettings()
{
    throw std::logic_error("the working-folder stand-in holds no project settings");
}

VX::Data::VxApplicationSettings& WorkingFolderProjectHandler::getApplicationSettings()
{
    throw std::logic_error("the working-folder stand-in holds no application settings");
}
} // namespace Quorvin::Test
