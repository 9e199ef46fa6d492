#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace VX::UI
{
// The files and folders one export makes. An export that stops part way removes them again: a folder with a cut
// sheet and an empty calibration file looks like an export that is not one. Only what the export made is
// removed; a file that was there before it keeps its place (a failed write leaves its old content).
class VxExportedFiles
{
public:
    VxExportedFiles() = default;
    // Removes what the export made unless it has finished.
    ~VxExportedFiles();

    VxExportedFiles(const VxExportedFiles&) = delete;
    VxExportedFiles& operator=(const VxExportedFiles&) = delete;

    // Runs the export. When it raises an error, what it made is removed before the error reaches the user, and
    // the error says so; an export that ends early without an error removes it as well.
    void run(const std::function<void()>& exportAction);

    // The folder and those of its parents that do not exist yet, before the export creates them.
    void addMissingFolders(const juce::File& folder);
    // A folder the export has just created.
    void addCreatedFolder(const juce::File& folder);
    // A file the export is about to write, answered unchanged; counted only when nothing is there yet.
    const juce::File& add(const juce::File& file);
    // Everything is written: nothing is removed any more.
    void finish() { m_finished = true; }

private:
    // Newest first; a folder goes only when it is empty. True when something the export made was there and all
    // of it is gone.
    bool removeMade();

    std::vector<juce::File> m_made;
    bool m_finished = false;
};
} // namespace VX::UI
