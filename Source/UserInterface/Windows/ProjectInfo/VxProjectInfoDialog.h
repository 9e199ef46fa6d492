#pragma once

#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "UserInterface/Controls/VxTextEditor.h"
#include "UserInterface/Dialogs/VxIDialogBase.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

namespace VX::UI
{
// Shows and edits the project's title, number, artist, client and comments. The texts are read once when the
// dialog opens and written back, unchanged and all together, by Apply. CloseDialog with its id cancels it.
// Busy project data are read as soon as they are free, into the rows the user has not typed in yet; Apply
// writes nothing before that, nor into a project opened after the texts were read.
class VxProjectInfoDialog : public juce::Component,
                            public VxUIComponent,
                            public VxIDialogBase
{
public:
    VxProjectInfoDialog();
    ~VxProjectInfoDialog() override;

    void resized() override;

    // For inspection.
    VxTextEditor& getTitleEditor() { return m_title_editor; }
    VxTextEditor& getNumberEditor() { return m_number_editor; }
    VxTextEditor& getArtistEditor() { return m_artist_editor; }
    VxTextEditor& getClientEditor() { return m_client_editor; }
    VxTextEditor& getCommentsEditor() { return m_comments_editor; }
    juce::TextButton& getApplyButton() { return m_apply_button; }
    juce::TextButton& getCancelButton() { return m_cancel_button; }
    juce::Label& getNumberLabel() { return m_number_label; }

    bool hasLoadedDetails() const { return m_loaded; }

private:
    static constexpr std::size_t rowCount = 5;

    // False while the project data are busy.
    bool loadDetails();
    // True when the texts were written.
    bool saveDetails();
    std::array<VxTextEditor*, rowCount> editors();
    void closeDialog(int result);
    void setUpRow(juce::Label& label, VxTextEditor& editor, const juce::Identifier& textId, bool bodyFontLabel,
                  int focusOrder);

    juce::Label m_title_label;
    VxTextEditor m_title_editor;
    juce::Label m_number_label;
    VxTextEditor m_number_editor;
    juce::Label m_artist_label;
    VxTextEditor m_artist_editor;
    juce::Label m_client_label;
    VxTextEditor m_client_editor;
    juce::Label m_comments_label;
    VxTextEditor m_comments_editor;
    juce::TextButton m_apply_button;
    juce::TextButton m_cancel_button;
    // The texts as read, so that a late read leaves the rows the user has typed in.
    std::array<juce::String, rowCount> m_loaded_texts;
    bool m_loaded = false;
    std::uint64_t m_project_generation = 0;
    ProjectHandling::VxProjectDataRetry m_load_retry{[this] { return loadDetails(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxProjectInfoDialog)
};
} // namespace VX::UI
