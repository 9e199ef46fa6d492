#pragma once

#include "Components/ProjectData/Typewrapper/VxNotificationProfile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace VX::Data
{
class VxNotificationData;
class VxSide;
}

namespace VX::UI
{
// What the export pages share: names made safe for one folder entry, the numbered export folder, the cue
// markers of a side, the finished message and the closing of the dialog window.
class VxExportFiles
{
public:
    VxExportFiles() = delete;

    // The longest file name, in UTF-8 bytes, that the file systems take.
    static constexpr int maxNameBytes = 255;

    // The text as one folder entry: without the characters that separate or are not allowed in names,
    // never "", "." or ".." (these give "_"), at most maxNameBytes bytes.
    static juce::String legalName(const juce::String& text);
    // stem + extension, the stem shortened so that the whole name fits maxNameBytes.
    static juce::String fittedName(const juce::String& stem, const juce::String& extension);

    // A new folder below base named after the title (made legal), numbered " 2", " 3", ... when the name is
    // taken. Raises Directory::Create (naming the base) when it cannot be made.
    static juce::File createFolder(const juce::File& base, const juce::String& title);

    // One labelled cue point at each track's start.
    static juce::StringPairArray trackMarkers(const Data::VxSide& side);
    // The track markers and a cue point, region and label per issue (velocity, width, depth, land, each
    // by time), labelled in metric or imperial units.
    static juce::StringPairArray trackAndIssueMarkers(const Data::VxSide& side, bool metric);

    // "Export Finished" naming the folder, asynchronous.
    static void showFinishedMessage(const juce::File& folder, juce::Component* associated);
    // Hides the dialog window around the component, which ends its modal state.
    static void hideDialogWindow(juce::Component& component);
    // Ends the export in progress because the project data is busy: nothing more is written, and the page's
    // Export button tells the user that Quorvin is busy.
    struct ProjectBusy
    {
    };
    [[noreturn]] static void abandonBusy();

    // A page's Export button (also on Return), which first takes the page's edits, and its Back button, each
    // click in its own error scope.
    static void setUpPageButtons(juce::Component& page, juce::TextButton& exportButton,
                                 std::function<void()> exportAction, juce::TextButton& backButton,
                                 std::function<void()> backAction);
    // The audio pages rebuild their controls when the audio format or the merge switch changes: the profile
    // they listen with, and whether a change concerns them.
    static Data::VxNotificationProfile audioSettingsProfile();
    static bool isAudioSettingsChange(const std::shared_ptr<Data::VxNotificationData>& data);
    // Posts the rebuild to the message thread; nothing happens when the page is gone by then.
    template <typename Page>
    static void postRebuild(Page& page)
    {
        postToPage(juce::Component::SafePointer<juce::Component>(&page), [](juce::Component& component) {
            auto& target = static_cast<Page&>(component);
            target.updateSettings();
            target.resized();
        });
    }

private:
    static void postToPage(juce::Component::SafePointer<juce::Component> page, std::function<void(juce::Component&)> action);
};
} // namespace VX::UI
