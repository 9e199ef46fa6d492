/*
 * Records the paths an export makes and deletes them in reverse order if it does not finish.
 * Parents must be entered before their contents, so that a folder is empty when its turn comes. An
 * error caught in run triggers the removal there; other early exits leave it to the destructor.
 */
#include "UserInterface/Windows/Export/VxExportedFiles.h"

#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Resources/VxTextIds.h"

#include <algorithm>

namespace VX::UI
{
VxExportedFiles::~VxExportedFiles()
{
    // After a removal in run the list is empty, so this second call does nothing.
    if (!m_finished)
        removeMade();
}

void VxExportedFiles::run(const std::function<void()>& exportAction)
{
    try
    {
        exportAction();
    }
    catch (const ErrorHandling::VxError& error)
    {
        if (!m_finished && removeMade() && error.getErrorData() != nullptr)
            error.getErrorData()->addCause(
                Resources::translateText(Resources::TextIdErrorCauseExportRemoved).toStdString());
        throw;
    }
}

void VxExportedFiles::addMissingFolders(const juce::File& folder)
{
    std::vector<juce::File> missing;
    // Walks from the inside out, hence the reversal below: if only a exists of a/b/c, b is entered
    // before c. The last condition stops at the root, which is its own parent.
    for (auto parent = folder; parent != juce::File() && !parent.exists() && !parent.isSymbolicLink()
                               && parent != parent.getParentDirectory();
         parent = parent.getParentDirectory())
        missing.push_back(parent);
    for (auto outermost = missing.rbegin(); outermost != missing.rend(); ++outermost)
        m_made.push_back(*outermost);
}

void VxExportedFiles::addCreatedFolder(const juce::File& folder)
{
    m_made.push_back(folder);
}

const juce::File& VxExportedFiles::add(const juce::File& file)
{
    if (!file.exists() && std::find(m_made.begin(), m_made.end(), file) == m_made.end())
        m_made.push_back(file);
    return file;
}

bool VxExportedFiles::removeMade()
{
    bool anyMade = false;
    bool allRemoved = true;
    for (auto made = m_made.rbegin(); made != m_made.rend(); ++made)
    {
        // Never followed: a link the export did not make is not its to remove, nor what it points to.
        if (!made->exists() && !made->isSymbolicLink())
            continue;
        anyMade = true;
        // deleteFile stands first, so that one failure does not keep the remaining paths from
        // being tried.
        allRemoved = made->deleteFile() && allRemoved;
    }
    m_made.clear();
    return anyMade && allRemoved;
}
} // namespace VX::UI
