/*
 * Keeps one process-wide flag and a queue of postponed attachments, without a mutex because both
 * belong to the message thread. While the flag is set, attach() queues; open() clears it and
 * attaches what waited, in the order it came.
 */
#include "UserInterface/Common/VxOpenGLAttachGate.h"

#include <vector>

namespace VX::UI
{
namespace
{
struct WaitingContext
{
    juce::OpenGLContext* context;
    // Turns null when the view is deleted; open() tests it before it touches the raw context
    // pointer.
    juce::Component::SafePointer<juce::Component> view;
};

struct GateState
{
    bool held = false;
    std::vector<WaitingContext> waiting;
};

GateState& gateState()
{
    static GateState state;
    return state;
}
} // namespace

void VxOpenGLAttachGate::hold()
{
    JUCE_ASSERT_MESSAGE_THREAD
    gateState().held = true;
}

void VxOpenGLAttachGate::open()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& state = gateState();
    // Cleared before the loop: an attach() made from inside it then goes through at once.
    state.held = false;
    // The context is a member of its view: a view that still exists still owns its context.
    const auto waiting = std::move(state.waiting);
    state.waiting.clear();
    for (const auto& entry : waiting)
        if (auto* view = entry.view.getComponent())
            entry.context->attachTo(*view);
}

bool VxOpenGLAttachGate::isHeld()
{
    return gateState().held;
}

void VxOpenGLAttachGate::attach(juce::OpenGLContext& context, juce::Component& view)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& state = gateState();
    if (state.held)
        state.waiting.push_back({&context, juce::Component::SafePointer<juce::Component>(&view)});
    else
        context.attachTo(view);
}
} // namespace VX::UI
