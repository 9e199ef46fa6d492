#pragma once

#include "FuzzProjectHandler.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace Quorvin::Fuzz
{
// What the readers need of the application around them, made once per process: private home, configuration
// and temporary folders, the error handler, the translation, the configuration, change notification and a
// project handler with its working folder. Every input is read inside the try/catch scope that the
// application's entry points run in, so an error ends the input the way it ends a job.
class FuzzServices
{
public:
    // Made on the first call; ended when the process exits normally, removing its private folders.
    static FuzzServices& get();

    FuzzServices(const FuzzServices&) = delete;
    FuzzServices& operator=(const FuzzServices&) = delete;

    FuzzProjectHandler& projectHandler() { return *m_project_handler; }
    // The folder beside the temporary data folder where inputs are written as files.
    const juce::File& inputFolder() const { return m_input_folder; }
    // The application's temporary data folder (working folders).
    juce::File temporaryDataFolder() const;

    // Puts the master files that the seed documents name into the working folder: "master", 4410 samples of a
    // 16-bit stereo WAV file at 44.1 kHz.
    void writeMasterFiles() const;
    // Lays out the groove of a side holding one track of the master file at 44.1 kHz from the settings, as
    // generating the groove does, so that fuzzing reaches the code that uses the values read. Run as an entry
    // point; needs the master file.
    static void layOutGroove(const VX::Data::VxProjectSettings& settings);
    // Runs the reading as an entry point of the application does; whatever error it raises ends it here.
    static void runAsEntryPoint(const std::function<void()>& reading);
    // Writes the input as the named file of the input folder and runs the reading of that file as an entry
    // point; answers the file.
    juce::File readInputFile(const juce::String& name, const std::uint8_t* data, std::size_t size,
                             const std::function<void(const juce::File&)>& reading) const;
    // Aborts, so that the fuzzer reports the input, when anything but the expected entries lies in the private
    // folders: a reader wrote where it must not.
    void verifyNothingWrittenOutside(const juce::StringArray& expectedInputs) const;

private:
    FuzzServices();
    // Writes the input as the named file of the input folder.
    juce::File writeInput(const juce::String& name, const std::uint8_t* data, std::size_t size) const;
    ~FuzzServices();

    struct Components;
    std::unique_ptr<Components> m_components;
    juce::File m_root;
    juce::File m_input_folder;
    std::unique_ptr<FuzzProjectHandler> m_project_handler;
};
} // namespace Quorvin::Fuzz
