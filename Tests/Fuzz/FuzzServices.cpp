/*
 * Keeps one set of application services alive for the process and runs every reading in the
 * application's catch scope. An input is written over its predecessor in the input folder and
 * handed to runAsEntryPoint, which lets the error handling end a failed reading and then drains
 * the message queue, so that nothing posted carries over to the next input. Services start in
 * order of dependency and end in reverse, with the project handler made last and destroyed first.
 * A failed write or a stray file aborts the process.
 */
#include "FuzzServices.h"

#include "Support/TestEnvironment.h"

#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "SignalProcessing/Layout/VxGrooveLayoutInputs.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxUuid.h"

#include <easylogging++.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace juce
{
// The message loop's step on Linux (juce_linux_Messaging.cpp): dispatches what is pending, without the
// millisecond's sleep that runDispatchLoopUntil takes when a round finds nothing.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace Quorvin::Fuzz
{
namespace
{
// Posted after each input: once it arrives, every message the input posted before it has been delivered, and
// none piles up in the queue over millions of inputs. It also takes the project's sample-rate changes, which the
// status line and the audio device take in the application: a message without receivers reports a failed check
// with a symbolised back-trace, which costs more than reading the input.
class PostedMessagesDrain
{
public:
    // Needs a running message handler, as does the destructor, which is why Components holds this
    // object in an optional and controls both moments itself.
    PostedMessagesDrain()
    {
        VxMessageHandler::registerMessageCallback(this, &PostedMessagesDrain::onMarker);
        VxMessageHandler::registerMessageCallback(this, &PostedMessagesDrain::onSampleRateChanged);
    }
    ~PostedMessagesDrain() { VxMessageHandler::unregisterReceiver(this); }

    PostedMessagesDrain(const PostedMessagesDrain&) = delete;
    PostedMessagesDrain& operator=(const PostedMessagesDrain&) = delete;

    void drain()
    {
        // Cleared before posting, so that the marker of an earlier drain cannot end this one.
        m_arrived = false;
        VxMessageHandler::postMessageAsync(new VxMessageEmpty<VxMessageId::UnitTestId5>());
        // Only rounds that find nothing count towards the limit, so a long queue is still worked
        // off: 5000 waiting messages use up none of the 1000. The limit ends the loop if the
        // marker never arrives.
        for (int idleRounds = 0; !m_arrived && idleRounds < 1000;)
            if (!juce::dispatchNextMessageOnSystemQueue(true))
                ++idleRounds;
    }

private:
    void onMarker(const VxMessageEmpty<VxMessageId::UnitTestId5>&) { m_arrived = true; }
    void onSampleRateChanged(const VxMessageProjectSampleRateChanged&) {}

    bool m_arrived = false;
};
} // namespace

struct FuzzServices::Components
{
    Components()
    {
        // Comes first because JUCE takes the thread that creates the manager as its message
        // thread, and drain() dispatches on the thread that reads the inputs.
        juce::MessageManager::getInstance();
        translation.create();
        messageHandler.create();
        errorHandler.create();
        dispatcher.create();
        config.create();
        // The application shows an error that no listener took; here the input simply ends.
        VX::ErrorHandling::VxErrorHandler::setUnhandledErrorCallback([](auto) {});
        // Registers callbacks, so it has to wait until the message handler exists.
        drain.emplace();
    }

    ~Components()
    {
        // Unregisters while the message handler is still there; the components then end in the
        // reverse order of their creation.
        drain.reset();
        VX::ErrorHandling::VxErrorHandler::setUnhandledErrorCallback({});
        config.destroy();
        dispatcher.destroy();
        errorHandler.destroy();
        messageHandler.destroy();
        translation.destroy();
    }

    // As the first member it is built before the constructor body creates any component and
    // destroyed after all of them, so the private folders are there throughout.
    Quorvin::Test::TestEnvironment environment;
    VX::Lifecycle::VxComponent_TextTranslationHandler translation;
    VX::Lifecycle::VxComponent_MessageHandler messageHandler;
    VX::Lifecycle::VxComponent_ErrorHandler errorHandler;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher dispatcher;
    VX::Lifecycle::VxComponent_ConfigManager config;
    std::optional<PostedMessagesDrain> drain;
};

FuzzServices& FuzzServices::get()
{
    // Made after the logging library's own statics, so ended before them when the process exits.
    static FuzzServices services;
    return services;
}

FuzzServices::FuzzServices()
{
    // The log lines are built as in the application but go nowhere: millions of them would only slow the run.
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::ToStandardOutput, "false");
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::ToFile, "false");
    // Everything below depends on this step, since the environment inside it supplies the root
    // folder.
    m_components = std::make_unique<Components>();
    m_root = juce::File(juce::String(m_components->environment.getRoot()));
    // Lies under "tmp", one of the three names that verifyNothingWrittenOutside accepts directly
    // in the root.
    m_input_folder = m_root.getChildFile("tmp").getChildFile("inputs");
    m_input_folder.createDirectory();
    temporaryDataFolder().createDirectory();
    // Made last: its constructor creates the working folder, which needs the components running
    // and the temporary data folder in place.
    m_project_handler = std::make_unique<FuzzProjectHandler>();
}

// Defaulted here and not in the header, because destroying the unique_ptr needs the complete
// Components type. The project handler, declared last, goes before the components it works with.
FuzzServices::~FuzzServices() = default;

juce::File FuzzServices::temporaryDataFolder() const
{
    return VX::Util::VxFile::getApplicationPath(VX::Util::VxApplicationPathType::UserTemporaryData);
}

void FuzzServices::writeMasterFiles() const
{
    // A tenth of a second at 44.1 kHz. Seed documents and layOutGroove name this length as well,
    // so it cannot change alone.
    constexpr int masterSamples = 4410;
    juce::AudioBuffer<float> audio(2, masterSamples);
    for (int sample = 0; sample < masterSamples; ++sample)
    {
        // The channels differ in level and pitch, about 441 Hz on the left and half of that on the
        // right, so the stereo signal is not plain mono.
        audio.setSample(0, sample, 0.5f * std::sin(0.0628f * static_cast<float>(sample)));
        audio.setSample(1, sample, 0.25f * std::sin(0.0314f * static_cast<float>(sample)));
    }
    const auto file = m_project_handler->files().getWorkingDirectory().getChildFile("master");
    // The output stream would append to a master file that is already there.
    file.deleteFile();
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(file.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
    if (writer == nullptr || !writer->writeFromAudioSampleBuffer(audio, 0, masterSamples))
    {
        std::fprintf(stderr, "cannot write the master file %s\n", file.getFullPathName().toRawUTF8());
        std::abort();
    }
}

juce::File FuzzServices::writeInput(const juce::String& name, const std::uint8_t* data, std::size_t size) const
{
    // Written in place: the readers see the same file as after a safe replace, without its temporary file and
    // rename per input.
    const auto file = m_input_folder.getChildFile(name);
    juce::FileOutputStream stream(file);
    // The stream opens at the end of an existing file, and truncate cuts at the current position,
    // so the order matters: after a 500-byte input, a 20-byte one goes back to 0, cuts everything
    // and writes 20 bytes. An empty input skips the write and leaves an empty file. The status is
    // asked after the flush, as buffered data can fail as late as that.
    const bool written = stream.openedOk() && stream.setPosition(0) && stream.truncate().wasOk()
                         && (size == 0 || stream.write(data, size)) && (stream.flush(), stream.getStatus().wasOk());
    if (!written)
    {
        std::fprintf(stderr, "cannot write the input file %s\n", file.getFullPathName().toRawUTF8());
        std::abort();
    }
    return file;
}

juce::File FuzzServices::readInputFile(const juce::String& name, const std::uint8_t* data, std::size_t size,
                                      const std::function<void(const juce::File&)>& reading) const
{
    const auto file = writeInput(name, data, size);
    runAsEntryPoint([&] { reading(file); });
    return file;
}

// Settings whose lathe has no groove model end here quietly, without a layout.
void FuzzServices::layOutGroove(const VX::Data::VxProjectSettings& settings)
{
    const auto model = VX::SignalProcessing::grooveLayoutModelFor(settings.m_layout.m_lathe);
    if (!model)
        return;
    runAsEntryPoint([&settings, model = *model] {
        VX::Data::VxSide side;
        // The track spans all 4410 samples of the master file and reads them before the layout's
        // view of the side is made from it.
        side.addTrack(VX::Data::VxTrack("master", "Fuzz", 0, 4410)).readMasterFile();
        const auto layoutSettings = VX::SignalProcessing::makeGrooveLayoutSettings(settings, 44100.0);
        const auto layoutSide = VX::SignalProcessing::makeGrooveLayoutSide(side);
        VX::ThreadPool::VxJobControlObject control(nullptr, VX::Util::VxUuid::createRandom(),
                                                   VX::ThreadPool::GrooveProcessing);
        VX::SignalProcessing::VxGrooveLayout(model, layoutSettings, layoutSide, side.getGrooveBuffer())
            .createLayout(control);
    });
}

// The drain follows the wrapper, so it also runs after an error that the wrapper has handled.
// Because it goes through get(), this must not be called while the services are still being
// constructed.
void FuzzServices::runAsEntryPoint(const std::function<void()>& reading)
{
    VX::ErrorHandling::VxTryCatchWrapper::tryCatchFinally(VX_SOURCE_LOCATION(), reading,
                                                          VX::ErrorHandling::defaultCatchFunction,
                                                          VX::ErrorHandling::defaultFinallyInvocationData);
    get().m_components->drain->drain();
}

// Looks at three places in turn: the input folder, the temporary data folder and the root. Each
// listing covers direct children only, so what a reader puts inside the working folder is not
// examined.
void FuzzServices::verifyNothingWrittenOutside(const juce::StringArray& expectedInputs) const
{
    // Names the entry before aborting; the first unexpected one ends the process.
    const auto report = [](const juce::File& entry) {
        std::fprintf(stderr, "written outside the working folder: %s\n", entry.getFullPathName().toRawUTF8());
        std::abort();
    };
    for (const auto& entry : m_input_folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*",
                                                           juce::File::FollowSymlinks::no))
        if (!expectedInputs.contains(entry.getFileName()))
            report(entry);
    const auto working = m_project_handler->files().getWorkingDirectory();
    // The current working folder is the one entry allowed here, so a second working folder counts
    // as stray too.
    for (const auto& entry : temporaryDataFolder().findChildFiles(juce::File::findFilesAndDirectories, false, "*",
                                                                  juce::File::FollowSymlinks::no))
        if (entry != working)
            report(entry);
    for (const auto& entry : m_root.findChildFiles(juce::File::findFilesAndDirectories, false, "*",
                                                   juce::File::FollowSymlinks::no))
        if (!juce::StringArray{"home", "runtime", "tmp"}.contains(entry.getFileName()))
            report(entry);
}
} // namespace Quorvin::Fuzz
