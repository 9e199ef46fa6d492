#pragma once

#include "Support/UserInteractionStandIn.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Quorvin::Test
{
// While it lives, the user interaction in force: it counts the boxes that tell the user the project is in use and
// fails the test on any other question.
class BusyNoticeRecorder
{
public:
    BusyNoticeRecorder()
        : m_boxes(std::make_shared<Boxes>())
        , m_previous(VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_boxes))
    {
    }
    ~BusyNoticeRecorder() { VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_previous); }

    BusyNoticeRecorder(const BusyNoticeRecorder&) = delete;
    BusyNoticeRecorder& operator=(const BusyNoticeRecorder&) = delete;

    int busyNotices() const
    {
        return static_cast<int>(std::count(m_boxes->titles.begin(), m_boxes->titles.end(), "Quorvin Is Busy"));
    }
    const std::vector<std::string>& titles() const { return m_boxes->titles; }

private:
    struct Boxes : UserInteractionStandIn
    {
        void showMessageBox(juce::Component*, juce::MessageBoxIconType, std::string title, bool modal,
                            std::string) override
        {
            titles.push_back(modal ? "modal: " + title : std::move(title));
        }
        std::vector<std::string> titles;
    };

    std::shared_ptr<Boxes> m_boxes;
    std::shared_ptr<VX::UI::VxIUserInteraction> m_previous;
};
} // namespace Quorvin::Test
