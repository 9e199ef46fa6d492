#pragma once

#include "Infrastructure/Messaging/Payloads/VxDialogId.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// Base of the dialog contents: carries the dialog's id and, while it exists, closes the dialog window around
// its content when a CloseDialog message names that id. A modal dialog ends with the close result (1 unless
// the dialog names another); a persistent window is hidden.
class VxIDialogBase
{
public:
    // The content is the component this base belongs to; it only has to exist when a message arrives.
    VxIDialogBase(juce::Component& content, VxDialogId id, int closeResult = 1);
    ~VxIDialogBase();

    VxIDialogBase(const VxIDialogBase&) = delete;
    VxIDialogBase& operator=(const VxIDialogBase&) = delete;

    VxDialogId getDialogId() const { return m_dialog_id; }

private:
    void handleCloseDialog(const VxMessageCloseDialog& message);

    juce::Component& m_content;
    VxDialogId m_dialog_id;
    int m_close_result;
};
} // namespace VX::UI
