#pragma once

#include "Components/FileHandlers/VxZipArchiveReader.h"

#include <juce_core/juce_core.h>

#include <string>

namespace VX::FileHandling
{

// A bundle that a save has written, checked as the open will read it before it replaces the bundle the user has:
// its entry list, each document (within the bound of its kind, whole, and read by the open's own reader), and for
// every track the master file it plays, in the bundle with the samples the track needs at the project's rate. The
// audio is not decoded, and the master files are read where the bundle was written from: the working folder, whose
// files the writer has compared with their entries. A failure raises the error the open would raise, naming the
// document or the track within the bundle the save was to replace.
class VxBundleSaveCheck
{
public:
    VxBundleSaveCheck(juce::File written, juce::File target, juce::File workingFolder);

    // Whether everything passed; false also while the error handler is off and nothing is raised.
    bool verify();

private:
    bool entriesPass();
    bool documentsPass();
    // The document's whole text, checked against its entry's recorded size and checksum.
    bool readDocument(const char* name, std::string& text);
    juce::File masterFileOf(const juce::String& name) const;
    bool refuse(const juce::String& part = {}) const;

    juce::File m_written;
    juce::File m_target;
    juce::File m_working_folder;
    VxZipArchiveReader m_zip;
};
} // namespace VX::FileHandling
