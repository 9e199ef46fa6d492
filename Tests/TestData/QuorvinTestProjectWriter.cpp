// Writes one project bundle of the test data: the given audio files become the tracks of the project's sides,
// and the project is saved the way the application saves it (project documents, then the bundle). Identifiers,
// master file names and file times are derived from the title, so the same arguments give the same bytes.
//
// QuorvinTestProjectWriter <bundle> <title> <audio file>... [--side <audio file>...]...
//
// An audio file given as <audio file>@<start>+<count>@<title> becomes a track of that stretch and title; the
// stretches of one file play one master file, on whichever side they are, as the tracks of a file's cue points
// do once moved apart.

#include "Source/Components/ProjectHandling/ProjectHandlerStandIn.h"

#include "Components/FileHandlers/VxAudioFileReader.h"
#include "Components/FileHandlers/VxProjectFileHandler.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Utilities/VxUuid.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace
{
namespace ChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
namespace NotificationOptions = Ostrel::Typewrapper::NotificationOptions;

// The project handler of the writer: the project model and its working folder.
class WriterProjectHandler : public Quorvin::Test::ProjectHandlerStandIn
{
public:
    // Registers this object as the project handler, so that code asking the InterfaceManager for
    // one reaches the model and files below. The destructor takes the entry away again before the
    // members go.
    WriterProjectHandler() { InterfaceManager::setInterface<VX::ProjectHandling::VxIProjectHandler>(this); }
    ~WriterProjectHandler() override { InterfaceManager::removeInterface<VX::ProjectHandling::VxIProjectHandler>(); }

    // The registry refers to this very object, and a copy's destructor would remove the entry
    // while the original is still in use.
    WriterProjectHandler(const WriterProjectHandler&) = delete;
    WriterProjectHandler& operator=(const WriterProjectHandler&) = delete;

    juce::File getFile(const juce::String& fileName) override { return m_files.getFile(fileName); }
    void deleteFile(const juce::String& fileName) override { m_files.deleteFile(fileName); }
    VX::Data::VxProjectData& getProjectData() override { return m_project; }
    VX::Data::VxProjectSettings& getProjectSettings() override { return m_settings; }
    VX::Data::VxApplicationSettings& getApplicationSettings() override { return m_application_settings; }
    // A fixed answer, whichever side is being filled: the writer passes the side it works on
    // explicitly.
    int getCurrentSideIndex() const override { return 0; }

    VX::Data::VxProjectData m_project;
    VX::Data::VxProjectSettings m_settings;
    VX::Data::VxApplicationSettings m_application_settings;
    VxProjectFileHandler m_files;
};

// A fixed identifier per title and number, in the form the application writes.
VX::Util::VxUuid writerUuid(const juce::String& title, int number)
{
    // Two 64-bit hashes make up the 128 bits. For title "Demo" and number 3 they are taken of
    // "Demo#3" and "3#Demo". Each is padded to 16 hex digits, as a hash with leading zeros would
    // otherwise give a text shorter than 32 digits.
    const auto high = static_cast<juce::uint64>((title + "#" + juce::String(number)).hashCode64());
    const auto low = static_cast<juce::uint64>((juce::String(number) + "#" + title).hashCode64());
    return VX::Util::VxUuid(juce::String::toHexString(static_cast<juce::int64>(high)).paddedLeft('0', 16) +
                            juce::String::toHexString(static_cast<juce::int64>(low)).paddedLeft('0', 16));
}

// Takes the counter by reference and advances it only for effects that exist, so the next
// identifier follows on without a gap.
void setFixedEffectIds(VX::Data::VxAudioEffectsContainer& effects, const juce::String& title, int& number)
{
    // Walking the types in chainOrder ties each number to the same effect in every run.
    for (const auto type : VX::Data::VxAudioEffectsContainer::chainOrder)
        if (const auto effect = effects.getEffectByType(type))
            effect->getEffectId().set(writerUuid(title, number++), NotificationOptions::None, ChangeOrigin::Setter);
}

// Sets up the application components that the project code needs, then builds and saves one
// project with them. The object is meant for a single write: m_stretch_masters names files in the
// working folder, which write deletes at its end.
class TestProjectWriter
{
public:
    TestProjectWriter()
    {
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
        m_dispatcher.create();
        m_config.create();
        // The handler comes last, because its project model may be built only once the components
        // above exist; the destructor goes the opposite way.
        m_handler.emplace();
    }

    ~TestProjectWriter()
    {
        m_handler.reset();
        m_config.destroy();
        m_dispatcher.destroy();
        m_error_handler.destroy();
        m_message_handler.destroy();
        m_translation.destroy();
    }

    TestProjectWriter(const TestProjectWriter&) = delete;
    TestProjectWriter& operator=(const TestProjectWriter&) = delete;

    void write(const juce::File& bundle, const juce::String& title, const std::vector<juce::StringArray>& sides)
    {
        auto& files = m_handler->m_files;
        auto& project = m_handler->m_project;
        // The folder has to be there before addTrack puts master files into it.
        files.createWorkingDirectory();
        auto& metadata = project.getMetadata();
        metadata.m_project_title.set(title.toStdString(), NotificationOptions::None, ChangeOrigin::Setter);
        // One counter runs through the whole project: 0 is the project, 1 the preset, then come
        // the first side's effects, its tracks and the next sides. A new identifier taken in
        // between shifts all later ones and so changes the bytes of existing test data.
        int number = 0;
        metadata.m_project_id.set(writerUuid(title, number++), NotificationOptions::None, ChangeOrigin::Setter);
        metadata.m_project_preset_id.set(writerUuid(title, number++), NotificationOptions::None, ChangeOrigin::Setter);

        for (std::size_t sideIndex = 0; sideIndex < sides.size(); ++sideIndex)
        {
            // The project is used as already having its first side; only the further ones are
            // added.
            auto& side = sideIndex == 0 ? project.getSideRef(0) : project.addSide();
            setFixedEffectIds(side.getEffects(), title, number);
            for (const auto& path : sides[sideIndex])
                addTrack(side, path, title, number);
        }

        {
            // The lock is created without being taken, so that tryLock can report a failure. The
            // block ends its life before the bundle is made.
            VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
            // This is the message thread, where the lock is only tried; nothing else holds it here.
            if (!lock.tryLock(VX::ProjectHandling::AccessType::Read))
                throw std::runtime_error("the project data is locked");
            files.writeProjectFile(lock.getAccess());
        }
        // The bundle stores each file's time.
        const auto fixedTime = juce::Time(2024, 0, 1, 12, 0, 0, 0, false);
        // This has to come after the last file was written and before the bundle is saved, or a
        // file would keep the time of this run. The time is given in UTC, so the machine's time
        // zone does not matter either.
        for (const auto& file : files.getWorkingDirectory().findChildFiles(juce::File::findFiles, true))
            file.setLastModificationTime(fixedTime);
        files.saveProjectBundle(bundle, nullptr);
        files.deleteWorkingDirectory();
    }

private:
    // Turns one argument into a track of the side: checks the audio file, finds or adds its master
    // file, then builds the track. Problems with the file are thrown as std::runtime_error and end
    // the whole run.
    void addTrack(VX::Data::VxSide& side, const juce::String& argument, const juce::String& title, int& number)
    {
        // "a.wav@1000+500@Intro" gives the parts "a.wav", "1000+500" and "Intro". Only exactly
        // three parts make a stretch; otherwise the first part is taken as a whole file. Neither
        // path nor title may therefore hold an '@'.
        const auto parts = juce::StringArray::fromTokens(argument, "@", "");
        const juce::File audio(parts[0]);
        const VX::FileHandling::VxAudioFileReader reader(audio);
        if (reader.getSampleRate() < 0.0)
            throw std::runtime_error("unknown audio format: " + audio.getFullPathName().toStdString());
        // Start and count of a track are int; this check keeps the cast of the length further down
        // from overflowing.
        if (reader.getDeclaredLengthInSamples() > std::numeric_limits<int>::max())
            throw std::runtime_error("more samples than a track can take: " + audio.getFullPathName().toStdString());
        if (!VX::Lifecycle::setProjectSampleRate(reader.getSampleRate()))
            throw std::runtime_error("unsupported sample rate: " + audio.getFullPathName().toStdString());
        const bool stretch = parts.size() == 3;
        // For a path not seen before, the map's operator[] adds an empty name, which the next
        // check takes as "no master yet". A whole file always starts with an empty name and gets a
        // master of its own, even when it is given twice.
        auto masterFile = stretch ? m_stretch_masters[audio.getFullPathName()] : juce::String();
        if (masterFile.isEmpty())
        {
            // Only a new master file uses up a number; a further stretch of the same file goes on
            // with the name already stored.
            masterFile = writerUuid(title, number++).toString();
            m_handler->m_files.addFile(audio, masterFile);
            if (stretch)
                m_stretch_masters[audio.getFullPathName()] = masterFile;
        }
        // "1000+500" is read as start 1000 and count 500, both in samples. A text that is no
        // number reads as 0.
        const int start = stretch ? parts[1].upToFirstOccurrenceOf("+", false, false).getIntValue() : 0;
        const int count = stretch ? parts[1].fromFirstOccurrenceOf("+", false, false).getIntValue()
                                  : static_cast<int>(reader.getDeclaredLengthInSamples());
        // A whole file is titled by its name without the extension: "intro.wav" becomes "intro".
        VX::Data::VxTrack track(masterFile, stretch ? parts[2] : audio.getFileNameWithoutExtension(), start, count);
        // The track was given just the name of its master file, so the file must have been added
        // to the project before this.
        track.readMasterFile();
        // The identifiers are set before the track is moved into the side, as the local object is
        // not to be used after that.
        setFixedEffectIds(track.getEffects(), title, number);
        side.addTrack(std::move(track));
    }

    // Full path of an audio file to the name of its master file, for stretches only. It outlasts
    // the single side, which lets stretches on different sides share one master.
    std::map<juce::String, juce::String> m_stretch_masters;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher m_dispatcher;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
    // Optional, so that it can be built after the components were created in the constructor's
    // body and dropped before they are destroyed.
    std::optional<WriterProjectHandler> m_handler;
};

// The audio files of each side: a new side starts at every "--side".
std::vector<juce::StringArray> sidesOfArguments(int argc, char** argv, int first)
{
    // Starts with one empty side, which takes the files before the first "--side": "a.wav b.wav
    // --side c.wav" gives {a, b} and {c}.
    std::vector<juce::StringArray> sides(1);
    for (int index = first; index < argc; ++index)
    {
        const juce::String argument = juce::String::fromUTF8(argv[index]);
        if (argument == "--side")
            sides.emplace_back();
        else
        {
            // Only the path in front of the '@' is made absolute; the rest, '@' included, is put
            // back behind it. In /data, "a.wav@0+100@Intro" becomes "/data/a.wav@0+100@Intro".
            // Full paths also make equal files equal keys in m_stretch_masters.
            const auto path = argument.upToFirstOccurrenceOf("@", false, false);
            const auto stretch = argument.fromFirstOccurrenceOf("@", true, false);
            sides.back().add(juce::File::getCurrentWorkingDirectory().getChildFile(path).getFullPathName() + stretch);
        }
    }
    return sides;
}
} // namespace

int main(int argc, char** argv)
{
    // The least is the program's name, bundle, title and one audio file. Wrong usage ends with 2,
    // a failed write with 1.
    if (argc < 4)
    {
        std::cerr << "usage: " << argv[0] << " <bundle> <title> <audio file>... [--side <audio file>...]...\n";
        return 2;
    }
    // Makes this thread JUCE's message thread. It is declared outside the try block so that it
    // outlives the writer and its components.
    juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[1]));
        // Lives inside the try block: on an exception it is destroyed, and its components with it,
        // before a handler below prints the message.
        TestProjectWriter writer;
        writer.write(bundle, juce::String::fromUTF8(argv[2]), sidesOfArguments(argc, argv, 3));
        return 0;
    }
    catch (const VX::ErrorHandling::VxError& error)
    {
        // The record can be null, hence the check before its code name and text are read.
        const auto record = error.getErrorData();
        std::cerr << "writing the project failed: "
                  << (record != nullptr ? std::string(record->getErrorCodeName()) + " " + record->getAdditionalText()
                                        : std::string("unknown error"))
                  << "\n";
    }
    catch (const std::exception& error)
    {
        std::cerr << "writing the project failed: " << error.what() << "\n";
    }
    // Both handlers end up here, so a failure is visible to the calling build or script by the
    // exit code.
    return 1;
}
