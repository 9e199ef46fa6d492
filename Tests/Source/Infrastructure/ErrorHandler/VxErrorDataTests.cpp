/*
 * Checks the records made by createErrorData: code, code name, public text, value string, flags,
 * ids and printed report. Later tests cover how VxError carries a record and how
 * VxErrorHandler::makeExceptionErrorData turns a caught exception into one. Public text is
 * produced while a record is being created, by whatever translation handler is registered with
 * InterfaceManager, so the fixture registers a fake one first; the plain TEST cases do without it.
 * Created records draw their ids from one counter shared by the threads, so those ids are compared
 * with one another and not with fixed numbers.
 */
#include "Exception/OstrelException.h"
#include "FakeTranslation.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Support/LogCapture.h"
#include "Util/ThreadId.h"

#include <boost/exception/exception.hpp>
#include <gmock/gmock.h>

#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

using namespace VX::ErrorHandling;
using Quorvin::Test::LogCapture;
using VX::Resources::VxITextTranslationHandler;
using VX::Resources::VxTextReplacementList;

namespace
{
// The report shortens this to "Thing.cpp:12 --- VX::Thing::run()": the directories are dropped and
// "()" is appended to the function name.
const VxSourceLocationInfo here("/src/Source/Thing.cpp", 12, "VX::Thing::run");

// Gives each test a registered translation handler. Kinds whose public text has placeholders
// cannot be created without one.
class VxErrorDataTest : public testing::Test
{
protected:
    // The registry gets a plain pointer to a fixture member, so TearDown has to take it out again
    // before the fixture object is destroyed.
    void SetUp() override { InterfaceManager::setInterface<VxITextTranslationHandler>(&m_translation); }
    void TearDown() override { InterfaceManager::removeInterface<VxITextTranslationHandler>(); }

    // Counts its calls in m_calls and returns the text id in angle brackets, followed by one
    // "|name=value" part for each placeholder. This makes both the chosen id and the passed values
    // visible in the public text.
    FakeTranslation m_translation;
};

// Splits a report at its newlines. Empty text gives no lines, and a newline at the very end adds
// no empty last line, so the result cannot tell whether the text ended in one.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}
} // namespace

// Runs one table of expectations over the record kinds, so a changed code, name, text id or value
// label shows up here. A new kind needs its own row and a higher count below.
TEST_F(VxErrorDataTest, EveryKindHasItsCodeNameTextAndValues)
{
    // One kind with the arguments to build it and all it should report about itself.
    struct Case
    {
        // A factory instead of a finished record, so creation happens inside the loop. The return
        // type converts to the base class, so the checks go through the base interface only.
        std::function<std::shared_ptr<VxErrorData_Base>()> make;
        int code;
        const char* codeName;
        // The text as FakeTranslation renders it; empty for the kinds that have no public text.
        const char* publicText;
        // Each value appears as "Name:value; " with the trailing separator included, so a record
        // without values gives an empty string and not a lone separator.
        const char* values;
    };
    // The factories capture this by reference, which works because it lives as long as the table
    // does.
    const std::string s = "x";
    // Two sorts of row need care. An std::any holding an int has no printable description, so its
    // value string is "Description:; ". Sample rates are passed as doubles but print without
    // decimals: 88200.0 becomes "88200" in both the public text and the value string.
    const Case cases[] = {
        {[&] { return createErrorData<VxErrorData_VxException>(here, std::any(1)); }, 0, "ErrorCode::Exception::VxException", "<TextIdErrorGenericInternalError>", "Description:; "},
        {[&] { return createErrorData<VxErrorData_Assert>(here, s); }, 1, "ErrorCode::Exception::Assert", "<TextIdErrorGenericInternalError>", "Description:x; "},
        {[&] { return createErrorData<VxErrorData_BoostException>(here, s); }, 2, "ErrorCode::Exception::BoostException", "<TextIdErrorGenericInternalError>", "Description:x; "},
        {[&] { return createErrorData<VxErrorData_StdException>(here, std::any(1)); }, 3, "ErrorCode::Exception::StdException", "<TextIdErrorGenericInternalError>", "Description:; "},
        {[&] { return createErrorData<VxErrorData_OstrelException>(here, s); }, 4, "ErrorCode::Exception::OstrelException", "<TextIdErrorGenericInternalError>", "Description:x; "},
        {[&] { return createErrorData<VxErrorData_UnknownException>(here); }, 5, "ErrorCode::Exception::Unknown", "<TextIdErrorGenericInternalError>", "Description:Unknown exception type; "},
        {[&] { return createErrorData<VxErrorData_FileNotFound>(here, s); }, 50, "ErrorCode::File::NotFound", "<TextIdErrorFileNotFound>|filename=x", "Filename:x; "},
        {[&] { return createErrorData<VxErrorData_FileCorrupt>(here, s); }, 51, "ErrorCode::File::Corrupt", "<TextIdErrorFileCorrupt>|filename=x", "Filename:x; "},
        {[&] { return createErrorData<VxErrorData_FileOpen>(here, s); }, 53, "ErrorCode::File::Open", "<TextIdErrorFileOpen>|filename=x", "Filename:x; "},
        {[&] { return createErrorData<VxErrorData_FileWrite>(here, s); }, 54, "ErrorCode::File::Write", "<TextIdErrorFileWrite>|filename=x", "Filename:x; "},
        {[&] { return createErrorData<VxErrorData_FileDelete>(here, s); }, 56, "ErrorCode::File::Delete", "<TextIdErrorFileDelete>|filename=x", "Filename:x; "},
        {[&] { return createErrorData<VxErrorData_InvalidFormat>(here, s); }, 57, "ErrorCode::File::InvalidFormat", "<TextIdErrorFileInvalidFormat>|filename=x", "Filename:x; "},
        {[&] { return createErrorData<VxErrorData_FormatNotSupported>(here, s); }, 58, "ErrorCode::File::FormatNotSupported", "<TextIdErrorFileUnsupportedFormat>", "UnsupportedFormat:x; "},
        {[&] { return createErrorData<VxErrorData_AudioFormatUnknown>(here, s); }, 60, "ErrorCode::File::AudioFormatUnknown", "<TextIdErrorFileAudioFormatUnknown>|filename=x", "Filename:x; "},
        {[&] { return createErrorData<VxErrorData_AudioSampleRateNotSupported>(here, s, 88200.0); }, 61, "ErrorCode::File::AudioSampleRateNotSupported", "<TextIdErrorFileAudioSampleRateNotSupported>|filename=x|sample_rate=88200", "Filename:x; SampleRate:88200; "},
        {[&] { return createErrorData<VxErrorData_AudioSampleRateMismatch>(here, std::string("b.wav"), 44100.0, 48000.0); }, 62, "ErrorCode::File::AudioSampleRateMismatch", "<TextIdErrorFileAudioSampleRateMismatch>|filename=b.wav|file_sample_rate=44100|project_sample_rate=48000", "Filename:b.wav; CurrentSampleRate:44100; MismatchSampleRate:48000; "},
        {[&] { return createErrorData<VxErrorData_AudioTooManyChannels>(here); }, 63, "ErrorCode::File::AudioTooManyChannels", "<TextIdErrorFileAudioTooManyChannels>", ""},
        {[&] { return createErrorData<VxErrorData_DirectoryCreate>(here, s); }, 101, "ErrorCode::Directory::Create", "<TextIdErrorDirectoryCreate>|directory=x", "Path:x; "},
        {[&] { return createErrorData<VxErrorData_DirectoryDelete>(here, s); }, 102, "ErrorCode::Directory::Delete", "<TextIdErrorDirectoryDelete>|directory=x", "Path:x; "},
        {[&] { return createErrorData<VxErrorData_DirectoryAccessDenied>(here, s); }, 103, "ErrorCode::Directory::AccessDenied", "<TextIdErrorDirectoryAccessDenied>|filename=x", "Path:x; "},
        {[&] { return createErrorData<VxErrorData_ProjectDataParsingFailed>(here, s); }, 150, "ErrorCode::Project::ParsingFailed", "<TextIdErrorProjectParsingProjectFileFailed>|filename=x", "Filename:x; "},
        {[&] { return createErrorData<VxErrorData_FileVersionNotSupported>(here, s); }, 151, "ErrorCode::Project::FileVersionNotSupported", "<TextIdErrorProjectFileVersionNotSupported>", "FileVersion:x; "},
        {[&] { return createErrorData<VxErrorData_ReadingDefaultProjectFailed>(here); }, 153, "ErrorCode::Project::ReadingDefaultProjectFailed", "<TextIdErrorProjectReadingDefaultProjectFailed >", ""},
        {[&] { return createErrorData<VxErrorData_SideSampleCountExceeded>(here, s); }, 155, "ErrorCode::Project::SideSampleCountExceeded", "<TextIdErrorProjectSideSampleCountExceeded>|Side=x", "Side:x; "},
        {[&] { return createErrorData<VxErrorData_GeneralError>(here); }, 201, "ErrorCode::Internal::GeneralError", "<TextIdErrorGenericInternalError>", ""},
        {[&] { return createErrorData<VxErrorData_UndefinedEntity>(here); }, 202, "ErrorCode::Internal::UndefinedEntity", "<TextIdErrorGenericInternalError>", ""},
        {[&] { return createErrorData<VxErrorData_NotInitialized>(here); }, 203, "ErrorCode::Internal::Uninitialized", "<TextIdErrorGenericInternalError>", ""},
        {[&] { return createErrorData<VxErrorData_NotImplemented>(here); }, 204, "ErrorCode::Internal::NotImplemented", "<TextIdErrorGenericInternalError>", ""},
        {[&] { return createErrorData<VxErrorData_LogicError>(here); }, 206, "ErrorCode::Internal::LogicError", "<TextIdErrorGenericInternalError>", ""},
        {[&] { return createErrorData<VxErrorData_TryLockError>(here); }, 207, "ErrorCode::Internal::TryLockError", "<TextIdErrorGenericInternalError>", ""},
        {[&] { return createErrorData<VxErrorData_AudioDeviceError>(here, s); }, 250, "ErrorCode::Audio::DeviceError", "<TextIdErrorAudioDevice>|AudioDeviceErrorText=x", "CustomText:x; "},
        {[&] { return createErrorData<VxErrorData_NetworkServerResponse>(here, s); }, 300, "ErrorCode::Network::ServerResponse", "<TextIdErrorNetworkServerResponse>", "Response:x; "},
        {[&] { return createErrorData<VxErrorData_ProcessingLayoutOverrun>(here, std::string("12"), std::string("A")); }, 350, "ErrorCode::Processing::LayoutOverrun", "<TextIdErrorProcessingLayoutOverrun>|ExcessPercentage=12|Side=A", "ExcessPercentage:12; Side:A; "},
        {[&] { return createErrorData<VxErrorData_ContainerAddingPresetFailed>(here, s); }, 400, "ErrorCode::Preset::ContainerAddingPresetFailed", "<TextIdErrorPresetContainerAddingPresetFailed>|PresetName=x", "PresetName:x; "},
        {[&] { return createErrorData<VxErrorData_ContainerDeletingPresetFailed>(here, s); }, 401, "ErrorCode::Preset::ContainerDeletingPresetFailed", "<TextIdErrorPresetContainerDeletingPresetFailed>|PresetName=x", "PresetName:x; "},
        {[&] { return createErrorData<VxErrorData_FileSavePresetFailed>(here, s); }, 402, "ErrorCode::Preset::FileSavePresetFailed", "<TextIdErrorPresetFileSavePresetFailed>|PresetName=x", "PresetName:x; "},
        {[&] { return createErrorData<VxErrorData_FileLoadPresetFailed>(here); }, 403, "ErrorCode::Preset::FileLoadPresetFailed", "<TextIdErrorPresetFileLoadPresetFailed>", ""},
        {[&] { return createErrorData<VxErrorData_FileDeletePresetFailed>(here, s); }, 404, "ErrorCode::Preset::FileDeletePresetFailed", "<TextIdErrorPresetFileDeletePresetFailed>|PresetName=x", "PresetName:x; "},
        {[&] { return createErrorData<VxErrorData_MaxPresetLimitReached>(here); }, 405, "ErrorCode::Preset::MaxPresetLimitReached", "<TextIdErrorPresetMaxPresetLimitReached>", ""},
        {[&] { return createErrorData<VxErrorData_NoFactoryPresetsFound>(here); }, 406, "ErrorCode::Preset::NoFactoryPresetsFound", "<TextIdErrorPresetNoFactoryPresetsFound>", ""},
        {[&] { return createErrorData<VxErrorData_OverwritingFactoryPresetNotAllowed>(here); }, 407, "ErrorCode::Preset::OverwritingFactoryPresetNotAllowed", "<TextIdErrorPresetOverwritingFactoryPresetNotAllowed>", ""},
        {[&] { return createErrorData<VxErrorData_TestsStopped>(here); }, 450, "ErrorCode::Test::FlowControl_TestsStopped", "", ""},
        {[&] { return createErrorData<VxErrorData_FunctionalityTestFailed>(here); }, 451, "ErrorCode::Test::AutomatedTestFailed", "", ""},
    };
    // Catches a row dropped or added by accident, which the loop alone would not notice.
    ASSERT_EQ(std::size(cases), 43u);

    for (const auto& c : cases)
    {
        const auto record = c.make();
        // The checks below are shared by all rows, so a failure needs the code name to show which
        // kind it belongs to.
        SCOPED_TRACE(c.codeName);
        EXPECT_EQ(record->getErrorCode(), c.code);
        EXPECT_EQ(record->getErrorCodeName(), c.codeName);
        EXPECT_EQ(record->getPublicText(), c.publicText);
        EXPECT_EQ(record->getValuesAsString(), c.values);
        // Every kind starts with the same flags, the two lowest bits set; callers change them on
        // the record afterwards.
        EXPECT_EQ(record->getFlags(), 3u);
        // A record remembers the thread that created it. The handler relies on this to close only
        // the errors of the thread whose scope ends.
        EXPECT_EQ(record->getThreadId(), Ostrel::Lib::Util::currentThreadId());
        // ElementsAre fixes the number of lines as well as their order, so this also proves that
        // an empty additional text prints no line of its own. For code 61 the second line ends in
        // "ErrorCode::File::AudioSampleRateNotSupported (Code:61)".
        EXPECT_THAT(lines(record->toString()),
                    testing::ElementsAre("Values : (" + std::string(c.values) + ")",
                                         std::string("ErrorCode       : ") + c.codeName + " (Code:" + std::to_string(c.code) + ")",
                                         "ErrorId         : " + std::to_string(record->getId()),
                                         "ThreadId        : " + std::to_string(record->getThreadId()),
                                         std::string("Public text     : ") + c.publicText,
                                         "Location        : Thing.cpp:12 --- VX::Thing::run()"));
    }
}

// The six-line report grows by one line when additional text is set, and that line goes in before
// the location.
TEST_F(VxErrorDataTest, AdditionalTextAddsTheSeventhReportLine)
{
    auto record = createErrorData<VxErrorData_FileWrite>(here, std::string("a.wav"));
    // getAdditionalText returns a reference, so this assignment changes the record itself.
    record->getAdditionalText() = "File is not writable. Readonly flag is set.";
    const auto report = lines(record->toString());
    // Stops the test here on a shorter report, because the next checks index up to element 6.
    ASSERT_EQ(report.size(), 7u);
    EXPECT_EQ(report[5], "Additional text : File is not writable. Readonly flag is set.");
    EXPECT_EQ(report[6], "Location        : Thing.cpp:12 --- VX::Thing::run()");
    // The report ends with the location's closing parenthesis and no newline, which lines() could
    // not have shown.
    EXPECT_EQ(record->toString().back(), ')');
}

// The empty public text of these two kinds comes from the kinds themselves and not from a
// translation that happened to be empty.
TEST_F(VxErrorDataTest, NotDefinedTextMakesNoTranslationCall)
{
    // The returned record can be dropped, because a translation call would already have happened
    // during creation.
    createErrorData<VxErrorData_TestsStopped>(here);
    createErrorData<VxErrorData_FunctionalityTestFailed>(here);
    EXPECT_EQ(m_translation.m_calls.load(), 0);
}

// Uses no fixture, so no translation handler is registered. A text without placeholders falls back
// to a fixed sentence with the text id, while a text with placeholders has to fetch the handler
// and fails there.
TEST(VxErrorDataWithoutTranslation, FallsBackOrFailsAtTheRegistry)
{
    const auto record = createErrorData<VxErrorData_GeneralError>(here);
    EXPECT_EQ(record->getPublicText(), "Cannot translate : TextIdErrorGenericInternalError");

    try
    {
        // The exception leaves createErrorData itself, so the caller gets no record at all.
        createErrorData<VxErrorData_FileNotFound>(here, std::string("a.wav"));
        FAIL() << "a kind with placeholders needs the translation handler";
    }
    catch (const Ostrel::Lib::Exception::OstrelException& exception)
    {
        EXPECT_EQ(exception.getDescription(), "Interface not found: class VX::Resources::VxITextTranslationHandler");
    }
}

// Ids rise by one for each request and stay unique when several threads ask at once.
TEST(VxErrorDataIds, ConsecutiveAndUniqueAcrossThreads)
{
    const auto first = createErrorData<VxErrorData_GeneralError>(here);
    const auto second = createErrorData<VxErrorData_LogicError>(here);
    // Holds only while nothing else takes an id between the two creations.
    EXPECT_EQ(second->getId(), first->getId() + 1);

    constexpr int threadCount = 8;
    constexpr int perThread = 200;
    // Sized before the threads start and not resized after that. Each thread appends only to its
    // own inner vector, so the test needs no lock of its own and the id counter is the only thing
    // they compete for.
    std::vector<std::vector<std::int32_t>> ids(threadCount);
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index)
        threads.emplace_back([&ids, index] {
            for (int round = 0; round < perThread; ++round)
                ids[static_cast<std::size_t>(index)].push_back(VxErrorHandler::getNextErrorId());
        });
    // All threads must be finished before their lists are read.
    for (auto& thread : threads)
        thread.join();

    // A set drops duplicates, so it reaches 8 * 200 = 1600 entries only if no id was given out
    // twice.
    std::set<std::int32_t> all;
    for (const auto& list : ids)
        all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), static_cast<std::size_t>(threadCount * perThread));
    // Together with the size, the smallest and largest id prove a range without gaps. If the
    // second record had id 2, the threads must have received exactly 3 to 1602.
    EXPECT_EQ(*all.begin(), second->getId() + 1);
    EXPECT_EQ(*all.rbegin(), second->getId() + threadCount * perThread);
}

// A failed check here is logged and execution goes on, so the test can look at both the log text
// and the state left behind.
TEST(VxErrorDataChecks, CodeAndIdAreSetOnce)
{
    LogCapture capture;
    // Built directly and not through createErrorData, so neither an id nor an error code has been
    // assigned yet.
    auto record = std::make_shared<VxErrorData_GeneralError>();
    // Reading an id that was not set is reported, yet the undefined value is still returned.
    EXPECT_EQ(record->getId(), ErrorIdUndefined);
    EXPECT_TRUE(capture.contains("Expression failed     : m_id != ErrorIdUndefined"));

    record->setErrorCode(ErrorCode::Internal::GeneralError);
    // The second code is refused: the check is logged and the first code stays.
    record->setErrorCode(ErrorCode::File::NotFound);
    EXPECT_EQ(record->getErrorCode(), ErrorCode::Internal::GeneralError);
    EXPECT_TRUE(capture.contains("Expression failed     : m_error_code == ErrorCode::NotSet"));
    EXPECT_TRUE(capture.contains("VX::ErrorHandling::VxErrorData_Base::setErrorCode()"));

    record->setId(4);
    // Here the outcome differs from setErrorCode. The second call is reported too, but the new
    // value is stored, so the id reads 9 and not 4.
    record->setId(9);
    EXPECT_EQ(record->getId(), 9);
    EXPECT_TRUE(capture.contains("Expression failed     : m_id == ErrorIdUndefined"));
}

// Streaming a pointer to a record prints a short tag with its numeric code, here 201, and no
// address or full report.
TEST(VxErrorDataText, StreamedRecordPointer)
{
    std::ostringstream stream;
    stream << std::shared_ptr<VxErrorData_Base>(createErrorData<VxErrorData_GeneralError>(here));
    EXPECT_EQ(stream.str(), "VxErrorData<201>");
}

// An error object shares its record with its copies, and one made without a record reports the
// NotSet code and a null pointer.
TEST(VxErrorType, CarriesItsRecord)
{
    const std::shared_ptr<VxErrorData_Base> record = createErrorData<VxErrorData_GeneralError>(here);
    const VxError error(record, "");
    EXPECT_EQ(error.getErrorCode(), ErrorCode::Internal::GeneralError);
    EXPECT_EQ(error.getErrorData(), record);
    const VxError copy(error);
    EXPECT_EQ(copy.getErrorData(), record);
    // The three owners are the local pointer, the error and its copy. The count has to be taken
    // before another VxError is built from the same record below.
    EXPECT_EQ(record.use_count(), 3);

    // The form without a record, which the handler tests pass to clearErrors to close the errors
    // of the current thread.
    const VxError atScopeEnd;
    EXPECT_EQ(atScopeEnd.getErrorCode(), ErrorCode::NotSet);
    EXPECT_EQ(atScopeEnd.getErrorData(), nullptr);

    const VxError described(record, "described");
    EXPECT_EQ(described.getDescription(), "described");
    // The description is available from getDescription only; what() does not contain it.
    EXPECT_EQ(std::string(described.what()).find("described"), std::string::npos);
}

// Goes through the overloads of makeExceptionErrorData. They differ in the code they assign, in
// what they keep of the exception and in whose location they use.
TEST(VxExceptionRecords, EachCaughtKindGivesItsRecord)
{
    const std::runtime_error runtime("m");
    const auto fromStd = VxErrorHandler::makeExceptionErrorData(here, runtime);
    EXPECT_EQ(fromStd->getErrorCode(), ErrorCode::Exception::StdException);
    // The downcast relies on the code checked just above. The first value is a std::any, and the
    // any_cast below throws unless it holds exactly a std::runtime_error.
    const auto& held = std::get<0>(static_cast<VxErrorData_StdException&>(*fromStd).getValues());
    EXPECT_STREQ(std::any_cast<const std::runtime_error&>(held).what(), "m");
    EXPECT_EQ(fromStd->getLocation().getFunction(), "VX::Thing::run");

    // This exception brings its own location, which wins over the one passed in: the record names
    // A.cpp:3 and not Thing.cpp:12.
    const Ostrel::Lib::Exception::OstrelException ostrel(SourceLocationInfo("/lib/A.cpp", 3, "A::a"), "broken");
    const auto fromOstrel = VxErrorHandler::makeExceptionErrorData(here, ostrel);
    EXPECT_EQ(fromOstrel->getErrorCode(), ErrorCode::Exception::OstrelException);
    EXPECT_EQ(fromOstrel->getLocation().toString(), "A.cpp:3 --- A::a()");
    EXPECT_EQ(fromOstrel->getValuesAsString(), "Description:broken; ");

    const std::shared_ptr<VxErrorData_Base> own = createErrorData<VxErrorData_GeneralError>(here);
    // A VxError already carries a record, yet a new one is made with the VxException code. Its id
    // is one higher because it is created directly after the carried one.
    const auto fromVxError = VxErrorHandler::makeExceptionErrorData(here, VxError(own, ""));
    EXPECT_EQ(fromVxError->getErrorCode(), ErrorCode::Exception::VxException);
    EXPECT_NE(fromVxError, own);
    EXPECT_EQ(fromVxError->getId(), own->getId() + 1);

    // boost::exception can only be used as a base class, so a derived type is needed to create
    // one.
    struct Tagged : boost::exception
    {
    };
    const auto fromBoost = VxErrorHandler::makeExceptionErrorData(here, Tagged());
    EXPECT_EQ(fromBoost->getErrorCode(), ErrorCode::Exception::BoostException);
    EXPECT_THAT(fromBoost->getValuesAsString(), testing::StartsWith("Description:"));
    // The wording of the description is left open. It only has to be there, making the string
    // longer than the 14 characters of an empty "Description:; ".
    EXPECT_GT(fromBoost->getValuesAsString().size(), std::string("Description:; ").size());
}
