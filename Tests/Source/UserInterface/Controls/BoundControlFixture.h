/*
 * Lets tests of item-bound controls compare the changes that project items announce with the ones
 * they expect. The fixture registers its own dispatcher under the interface that notifications are
 * sent through; the dispatcher reduces each one to a HeardChange, and the tests read the list
 * through heard() and empty it with forgetHeard() between steps. The registration lasts from the
 * fixture's constructor to its destructor, so items and controls under test belong inside that
 * span.
 */
#pragma once

#include "Components/ProjectData/Typewrapper/ScopedItemGroupHandler.h"
#include "Components/ProjectData/Typewrapper/VxIProjectDataChangeNotificationDispatcher.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData_Item.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "UserInterface/Controls/VxControlChangeListener.h"
#include "UserInterface/StyledComponentFixture.h"

#include <memory>
#include <ostream>
#include <vector>

namespace Quorvin::Test
{
// One change record as the change notification would hear it.
struct HeardChange
{
    VX::Data::ItemId item;
    int origin;
    int options;
    VX::Data::NotificationAction action;

    bool operator==(const HeardChange& other) const
    {
        return item == other.item && origin == other.origin && options == other.options && action == other.action;
    }
    // GoogleTest finds this friend through the argument's type, so a failed comparison of records
    // prints the four fields instead of raw bytes.
    friend void PrintTo(const HeardChange& change, std::ostream* out)
    {
        *out << "{item " << static_cast<int>(change.item) << ", origin " << change.origin << ", options "
             << change.options << ", action " << static_cast<int>(change.action) << "}";
    }
};

// Stands in for the change-notification dispatcher and keeps every record it is handed.
class HearingDispatcher : public VX::Data::VxIProjectDataChangeNotificationDispatcher
{
public:
    void setRunLevel(RunLevel) override {}
    void itemChanged(std::shared_ptr<VX::Data::VxNotificationData> data) override
    {
        // A null record and one of another type both give null here. ASSERT_NE then fails the test
        // and leaves the function, so the dereference below is not reached.
        const auto* item = dynamic_cast<const VX::Data::VxNotificationData_Item*>(data.get());
        ASSERT_NE(item, nullptr);
        m_heard.push_back({item->getItemId(), data->getSource(), data->getOptions(), data->getAction()});
    }
    void registerClient(VX::Data::VxIProjectDataChangeNotificationClientBase*) override {}
    void unregisterClient(VX::Data::VxIProjectDataChangeNotificationClientBase*) override {}

    std::vector<HeardChange> m_heard;
};

class CountingControlListener : public VX::UI::VxControlChangeListener
{
public:
    void controlValueChanged(juce::Component* control) override { m_calls.push_back(control); }
    std::vector<juce::Component*> m_calls;
};

// Styled components, the English texts, a fresh item hierarchy and a dispatcher that hears every notified
// change of the test's items.
class BoundControlFixture : public StyledComponentFixture
{
protected:
    BoundControlFixture()
    {
        m_translation.create();
        InterfaceManager::setInterface<VX::Data::VxIProjectDataChangeNotificationDispatcher>(&m_dispatcher);
    }
    ~BoundControlFixture() override
    {
        // Unregistered while m_dispatcher still exists: members are destroyed after this body, and
        // the interface must not lead to a dead object.
        InterfaceManager::removeInterface<VX::Data::VxIProjectDataChangeNotificationDispatcher>();
        m_translation.destroy();
    }

    // A notified user change tagged with the change information.
    static HeardChange userChange(VX::Data::ItemId item,
                                  VX::Data::NotificationAction action = VX::Data::NotificationAction::ProjectData_General)
    {
        // The item and action vary; origin 3 and options 1 are fixed, so any other origin or
        // options fail the comparison.
        return {item, 3, 1, action};
    }

    const std::vector<HeardChange>& heard() const { return m_dispatcher.m_heard; }
    void forgetHeard() { m_dispatcher.m_heard.clear(); }

    ScopedItemGroupHandler m_item_groups;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    HearingDispatcher m_dispatcher;
};
} // namespace Quorvin::Test
