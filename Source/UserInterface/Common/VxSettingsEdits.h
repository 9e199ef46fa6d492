#pragma once

namespace VX::UI
{
// Carries what the user changed in a working copy of a settings group over the group as it is now: each listed
// item whose value in the working copy differs from its value when the copy was read is copied into the
// target; every other item keeps the target's value, which may have changed since the copy was read.
template <typename Group, typename... Items>
void carryOverEdits(Group& target, const Group& working, const Group& asRead, Items Group::*... items)
{
    const auto carry = [&](auto item) {
        if ((working.*item).get() != (asRead.*item).get())
            target.*item = working.*item;
    };
    (carry(items), ...);
}
} // namespace VX::UI
