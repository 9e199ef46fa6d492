/*
 * Checks that failed conditions become error records with the right code, code name, text and
 * source location. The raising code is handed as a function to raisedBy, which answers the record
 * raised or null, so one test can walk through many errors. The error handler's announcer is set
 * through a static call, and a recorder takes it over for the length of a test. The missing
 * settings file is the special case: its error is registered and marked to be shown, but the
 * announcer does not hear of it.
 */
#include "AudioTestFiles.h"

#include "Components/FileHandlers/VxApplicationSettingsFileCheck.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using VX::ErrorHandling::ErrorCode;
using VX::ErrorHandling::VxConditionVerifier;
using VX::ErrorHandling::VxErrorData_Base;
using VX::FileHandling::VxApplicationSettingsFileCheck;

namespace
{
// Records every announced error for the duration of a test.
class AnnouncementRecorder
{
public:
    AnnouncementRecorder()
    {
        // The announcer holds this object's address, hence the deleted copy operations below and
        // the release in the destructor. The destructor sets an empty announcer, not the former
        // one, so two recorders cannot be nested.
        VX::ErrorHandling::VxErrorHandler::setAnnouncer(
            [this](auto, std::shared_ptr<VxErrorData_Base> record) { m_records.push_back(std::move(record)); });
    }
    ~AnnouncementRecorder() { VX::ErrorHandling::VxErrorHandler::setAnnouncer({}); }
    AnnouncementRecorder(const AnnouncementRecorder&) = delete;
    AnnouncementRecorder& operator=(const AnnouncementRecorder&) = delete;

    const std::vector<std::shared_ptr<VxErrorData_Base>>& records() const { return m_records; }

private:
    std::vector<std::shared_ptr<VxErrorData_Base>> m_records;
};

const std::string internalErrorText =
    "An internal error has occurred. \n\nA proper functioning of Quorvin cannot be guaranteed.\nIt is highly "
    "recommended to save your work and restart the application. \n\nIf this happens regularly, please contact the "
    "support.";
} // namespace

using VxProjectBundleErrorTest = FileHandlerFixture;

TEST_F(VxProjectBundleErrorTest, EachKindRaisedThroughItsVerifierCarriesItsCodeAndEnglishText)
{
    // Taken once, so that the location in each record can be compared with it below.
    const auto here = VX_SOURCE_LOCATION();
    struct Case
    {
        // Run later, inside raisedBy. In all cases but one the verifier's constructor raises the
        // error itself when its condition is false.
        std::function<void()> raise;
        int code;
        const char* codeName;
        std::string publicText;
    };
    const std::string path = "/work/folder 1";
    const Case cases[] = {
        {[&] { VxConditionVerifier<ErrorCode::File::NotFound>(here, false, path); }, 50, "ErrorCode::File::NotFound",
         "File not found: " + path},
        {[&] { VxConditionVerifier<ErrorCode::Directory::Create>(here, false, path); }, 101,
         "ErrorCode::Directory::Create", "Could not create folder: " + path},
        {[&] { VxConditionVerifier<ErrorCode::Directory::Delete>(here, false, path); }, 102,
         "ErrorCode::Directory::Delete", "Could not delete folder: " + path},
        {[&] { VxConditionVerifier<ErrorCode::Directory::AccessDenied>(here, false, path); }, 103,
         "ErrorCode::Directory::AccessDenied", "Access denied to folder " + path},
        {[&] {
             // Here construction and check are separate: the verifier is built from a prepared
             // record first, and the error is raised by an explicit call after the failed check.
             VxConditionVerifier<ErrorCode::Project::ReadingDefaultProjectFailed> verifier(
                 VX::ErrorHandling::PreparedRecord{}, here);
             if (!verifier.check(here, false))
                 verifier.raiseError();
         },
         153, "ErrorCode::Project::ReadingDefaultProjectFailed", "Error reading the default project file "},
        {[&] { VxConditionVerifier<ErrorCode::File::ReadPermissionDenied>(here, false, path); }, 64,
         "ErrorCode::File::ReadPermissionDenied", "No permission to read the file: " + path},
        {[&] { VxConditionVerifier<ErrorCode::Directory::NotEnoughSpace>(here, false, path, "2.0 MB", "12 bytes"); },
         104, "ErrorCode::Directory::NotEnoughSpace",
         "The disk is full: 2.0 MB are needed in the folder " + path + ", but only 12 bytes are free."},
        {[&] { VxConditionVerifier<ErrorCode::Project::NotEnoughMemory>(here, false, path, "3.7 GB", "1.5 GB"); }, 154,
         "ErrorCode::Project::NotEnoughMemory",
         "Not enough memory to open " + path + ": 3.7 GB are needed, but only 1.5 GB are available."},
        {[&] { VxConditionVerifier<ErrorCode::Internal::Uninitialized>(here, false); }, 203,
         "ErrorCode::Internal::Uninitialized", internalErrorText},
    };
    for (const auto& testCase : cases)
    {
        const auto record = raisedBy(testCase.raise);
        ASSERT_NE(record, nullptr) << testCase.codeName;
        EXPECT_EQ(static_cast<int>(record->getErrorCode()), testCase.code);
        EXPECT_EQ(record->getErrorCodeName(), testCase.codeName);
        EXPECT_EQ(record->getPublicText(), testCase.publicText) << testCase.codeName;
        EXPECT_EQ(record->getLocation().toString(), here.toString());
        // The handler must give out the very same record under its id, not a copy of it.
        EXPECT_EQ(VX::ErrorHandling::VxErrorHandler::getError(record->getId()), record) << "registered";
    }
}

TEST_F(VxProjectBundleErrorTest, MissingApplicationSettingsFileIsShownButNotAnnounced)
{
    AnnouncementRecorder recorder;
    const auto here = VX_SOURCE_LOCATION();
    // A folder of that name exists on disk, yet it must fail the check just as an absent file
    // does.
    const auto folderInsteadOfFile = file("app_settings.json");
    ASSERT_TRUE(folderInsteadOfFile.createDirectory());

    for (const auto& settingsFile : {file("absent.json"), folderInsteadOfFile})
    {
        const auto record = raisedBy([&] { VxApplicationSettingsFileCheck::verifyExists(here, settingsFile); });
        ASSERT_NE(record, nullptr) << settingsFile.getFullPathName();
        EXPECT_EQ(static_cast<int>(record->getErrorCode()), 153);
        // An exact comparison: a further flag set next to Show would fail it.
        EXPECT_EQ(record->getFlags(), static_cast<std::uint32_t>(VxErrorData_Base::Show));
        EXPECT_EQ(record->getPublicText(), "Error reading the default project file ");
        EXPECT_EQ(VX::ErrorHandling::VxErrorHandler::getError(record->getId()), record) << "registered";
    }
    EXPECT_TRUE(recorder.records().empty());

    // Any other error is still announced: the flag belongs to this record alone.
    raisedBy([&] { VxConditionVerifier<ErrorCode::File::NotFound>(here, false, std::string("x")); });
    // The same recorder is still in place, so this one record also proves that the empty list
    // above was not due to a recorder that hears nothing.
    EXPECT_EQ(recorder.records().size(), 1u);
}

TEST_F(VxProjectBundleErrorTest, ExistingApplicationSettingsFilePassesTheCheck)
{
    const auto settingsFile = file("app_settings.json");
    ASSERT_TRUE(settingsFile.replaceWithText("{}"));
    // Null means that nothing was raised; an empty JSON object is content enough to pass.
    EXPECT_EQ(raisedBy([&] { VxApplicationSettingsFileCheck::verifyExists(VX_SOURCE_LOCATION(), settingsFile); }),
              nullptr);
}
