/*
 * Checks the exact strings that message ids, messages and payloads turn into, along with the flag
 * queries and the reading of payload parameters. The tests share no state and need no message
 * handler: they build objects in place, call toString or a getter, and compare the result. Several
 * inputs are cast from numbers without a name, because the text must stay well formed, with an
 * empty name, when an id or enum value is unknown.
 */
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/Messaging/VxMessageShowMessageBox.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace VX::ErrorHandling;

namespace
{
// Carries whatever id the test gives it, so the state machine's name lookup can also be asked
// about ids that have no name, such as 21 or -3.
class TestEvent : public Ostrel::Lib::StateMachine::StateEvent
{
public:
    explicit TestEvent(std::int32_t id)
        : m_id(id)
    {
    }
    std::int32_t getId() const override { return m_id; }

private:
    std::int32_t m_id;
};

// Has no stream operator of its own. A shared pointer to it can still be streamed, since that
// prints the stored address.
struct Opaque
{
};
} // namespace

TEST(VxMessageText, IdNamesAndTheirBracketedForm)
{
    EXPECT_EQ(messageIdToText(0), "<MessageIdNotSet>");
    EXPECT_EQ(messageIdToText(VxMessageId::StateMachineEndOfNotificatons), "<StateMachineEndOfNotificatons>");
    EXPECT_EQ(messageIdToText(33), "<UpdateStatusInfo>");
    EXPECT_EQ(messageIdToText(51), "<TestMessage>");
    // 51 still has a name and 52 is the first value past it. Such ids give empty brackets, so a
    // caller gets a usable string even for -1.
    for (const int outside : {52, 255, -1})
        EXPECT_EQ(messageIdToText(outside), "<>") << outside;
}

TEST(VxMessageText, MessageTextShowsIdSendIdAndPayload)
{
    VxMessageRunLevelChanged runLevel(VxMessagePayloadRunLevel(Interfaceable::Running));
    // The send id reads -1 until setSendId is called. The text is built on each call, so the same
    // message shows 12 afterwards.
    EXPECT_EQ(runLevel.toString(), "<RunLevelChanged>, SendId:-1, Payload: Runlevel:Running");
    runLevel.setSendId(12);
    EXPECT_EQ(runLevel.toString(), "<RunLevelChanged>, SendId:12, Payload: Runlevel:Running");

    // A message built without a payload still prints the payload part, with fixed words in place
    // of values.
    VxMessageTestMessage empty;
    EXPECT_EQ(empty.toString(), "<TestMessage>, SendId:-1, Payload: Empty payload.");
}

TEST(VxMessageText, FlagsOfTheMessageTypes)
{
    VxMessageEmpty<VxMessageId::UpdateStatusInfo, 2> quiet;
    VxMessageErrorOccurred optional(VxMessagePayloadErrorData(nullptr));
    VxMessageTestMessage plain;
    EXPECT_TRUE(quiet.isFlagSet(VxMessageFlagQuiet));
    EXPECT_FALSE(optional.isFlagSet(VxMessageFlagQuiet));
    EXPECT_TRUE(optional.isFlagSet(VxMessageFlagReceiversOptional));
    for (const VxMessageBase* message : {static_cast<VxMessageBase*>(&quiet), static_cast<VxMessageBase*>(&optional),
                                         static_cast<VxMessageBase*>(&plain)})
    {
        // Asking for 0 asks for no bit at all, so it is true even for the plain message. Asking
        // for 3 needs both low bits: quiet was built with 2, and 2 & 3 gives 2, not 3, so the
        // answer is false.
        EXPECT_TRUE(message->isFlagSet(0));
        EXPECT_FALSE(message->isFlagSet(3));
    }
}

TEST(VxMessageText, PayloadTexts)
{
    auto record = createErrorData<VxErrorData_NotInitialized>(VX_SOURCE_LOCATION());
    auto opaque = std::make_shared<Opaque>();
    std::ostringstream opaqueAddress;
    // The cast to a void pointer prints the address in the form the payload text uses, so the
    // expected string can be put together at run time.
    opaqueAddress << static_cast<const void*>(opaque.get());

    using VX::UI::VxCommandIdentifier;
    // The payload text shortens this id to its first and last four digits, 0001...0e0f.
    const auto uuid = VX::Util::VxUuid(juce::String("000102030405060708090a0b0c0d0e0f"));
    using PresetFlags = Ostrel::Lib::Util::EnumFlags<VX::Preset::PresetsChangedType>;

    // Each pair holds the produced text and the expected one. Payloads with the generic text end
    // each parameter with "; ", so an enum value without a text leaves just the separator: exit
    // code 1 with an empty reason and false gives "; ; 0; ". Booleans print as 1 or 0. The other
    // payloads use labels, and there an unknown value leaves the label with nothing behind it, as
    // in "Runlevel:".
    const std::vector<std::pair<std::string, std::string>> cases{
        {VxMessagePayloadErrorData(record).toString(), "VxErrorData<203>; "},
        {VxMessagePayloadSettingsChanged(VX::Data::SettingsChangeOrigin::LayoutSettingsDialog_General).toString(), "; "},
        {VxMessagePayloadShutDownApplicaton(VX::Lifecycle::ApplicationExitCode::InternalError, "user quit", true)
             .toString(),
         "InternalError; user quit; 1; "},
        {VxMessagePayloadShutDownApplicaton(static_cast<VX::Lifecycle::ApplicationExitCode>(1), "", false).toString(),
         "; ; 0; "},
        {VxMessagePayloadCommandIdAndBool(VX::UI::ProjectSave, false).toString(), "CmdId:4, Enabled:0"},
        {VxMessagePayloadCommandIdAndBoolList({VX::UI::ProjectNew, VX::UI::ProjectOpen, VX::UI::ProjectSave}, {})
             .toString(),
         "Num Cmds Enabled:3, Num Cmds Disabled:0"},
        {VxMessagePayloadSelectItem(VX::UI::TrackSectionItemType::Track, 1, 4).toString(),
         "Type: Track, SideIndex:1, TrackIndex:4"},
        {VxMessagePayloadSelectItem(static_cast<VX::UI::TrackSectionItemType>(9), 0, -1).toString(),
         "Type: , SideIndex:0, TrackIndex:-1"},
        {VxMessagePayloadShowMessageBox("Error", juce::MessageBoxIconType::WarningIcon,
                                        VX::UI::MessageBoxInvocationMode::Modal, "File not found")
             .toString(),
         "Title:Error, Text:File not found"},
        {VxMessagePayloadPresetChanged(PresetFlags(VX::Preset::PresetsChangedType::PresetDeleted), uuid).toString(),
         "PresetDeleted; 0001...0e0f; "},
        {VxMessagePayloadPresetChanged(PresetFlags(VX::Preset::PresetsChangedType::Filter_OrderOrCountChanged), uuid)
             .toString(),
         "; 0001...0e0f; "},
        {VxMessagePayloadPresetChanged(PresetFlags(), uuid).toString(), "None; 0001...0e0f; "},
        {VxMessagePayloadCloseDialog(VX::UI::VxDialogId::About).toString(), "9; "},
        {VxMessagePayloadCloseDialog(VX::UI::VxDialogId::SavePreset).toString(), "0; "},
        {VxMessagePayloadParameterTemplate<Ostrel::Lib::ExceptionHandling::ErrorType>(
             Ostrel::Lib::ExceptionHandling::ErrorType::SignalSEGV)
             .toString(),
         "; "},
        {VxMessagePayloadParameterTemplate<int, std::string, juce::String, bool, std::shared_ptr<Opaque>>(
             -7, "std", juce::String(juce::CharPointer_UTF8("j\xc3\xbc")), true, opaque)
             .toString(),
         "-7; std; j\xc3\xbc; 1; " + opaqueAddress.str() + "; "},
        {VxMessagePayloadRunLevel(static_cast<Interfaceable::RunLevel>(7)).toString(), "Runlevel:"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

TEST(VxMessageText, StateMachineEventNamesComeFromTheStateMachine)
{
    // Names run from -2 to 20 at the edges tested here. One step outside on either side, -3 and
    // 21, gives empty brackets.
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {-2, "Event:<Invalid>. "},       {-1, "Event:<SetInitalState>. "}, {2, "Event:<AddTracks>. "},
        {20, "Event:<NumElements>. "},   {21, "Event:<>. "},               {-3, "Event:<>. "},
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(VxMessagePayloadStateMachineEvent(std::make_shared<TestEvent>(id)).toString(), expected) << id;
    // A null event is accepted and reads like an unknown id.
    EXPECT_EQ(VxMessagePayloadStateMachineEvent(nullptr).toString(), "Event:<>. ");
}

TEST(VxMessageText, ParametersAreCopiesAndSharedPointersShareTheObject)
{
    auto record = createErrorData<VxErrorData_GeneralError>(VX_SOURCE_LOCATION());
    VxMessagePayloadErrorData payload(record);
    // Shared pointers compare by address, so this holds when the payload refers to the same record
    // and fails for an equal duplicate.
    EXPECT_EQ(payload.getParameter<0>(), record);

    VxMessagePayloadShutDownApplicaton shutDown(VX::Lifecycle::ApplicationExitCode::Success, "reason", false);
    // auto makes a separate value here, so appending to it leaves the parameter inside the payload
    // as it was.
    auto reason = shutDown.getParameter<1>();
    reason += " changed";
    EXPECT_EQ(shutDown.getParameter<1>(), "reason");
}
