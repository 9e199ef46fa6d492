#pragma once

#include "Components/ProjectData/Typewrapper/ItemFlags.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataItemChangeReport.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataItemGroupHandler.h"
#include "Components/ProjectData/Typewrapper/VxReadableRange.h"
#include "Components/ProjectData/VxItemId.h"
#include "Typewrapper/Flags.h"
#include "Typewrapper/ValuePool.h"
#include "Typewrapper/ValueRange.h"
#include "Typewrapper/TolerantEquality.h"
#include "Typewrapper/Wrapper.h"
#include "Utilities/VxUtf8Text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

namespace VX::Data
{
// The longest text of a text item, in bytes of UTF-8: a document holding a longer one is refused, so a text is
// cut to it where it enters the model.
inline constexpr std::size_t MaximumTextBytes = 64 * 1024;

// A value of the project data or the settings: a typed value with an item id (its JSON key) and a flag word.
// Constructing an item registers its id with the item group open on this thread; every change written with
// SendNotification reaches the project-data change notification, an equal value included.
//
// Item assignment is a change with origin Assignment: the other's value is set (validated by this item's
// own range or pool, notified with this item's id); then a pool item takes the other's pool, and a ranged item
// takes the other's bounds, default and value whether or not the value was accepted.
//
// A value read from a document must be readable: a finite number that the item's range or pool takes. The
// readable range of its item id (VxReadableRange) replaces the item's range for this check.
template <typename T, template <typename> class... Mixins>
class VxProjectDataType : public Ostrel::Typewrapper::Flags<ItemFlags>,
                          public Ostrel::Typewrapper::Wrapper<T, Mixins...>
{
    using WrapperType = Ostrel::Typewrapper::Wrapper<T, Mixins...>;

public:
    using ValueType = T;

    // Uninitialised: the data class gives range, pool or initial value afterwards.
    explicit VxProjectDataType(ItemId itemId)
        : m_item_id(itemId)
    {
        VxProjectDataItemGroupHandler::getInstance().addItemToCurrentGroup(itemId);
    }

    VxProjectDataType(ItemId itemId, const T& initialValue)
        : WrapperType(initialValue),
          m_item_id(itemId)
    {
        VxProjectDataItemGroupHandler::getInstance().addItemToCurrentGroup(itemId);
    }

    // An independent item with the same id, value, default and mixin data; neither registered nor notified.
    VxProjectDataType(const VxProjectDataType&) = default;
    VxProjectDataType(VxProjectDataType&&) = default;

    VxProjectDataType& operator=(const VxProjectDataType& other)
    {
        assignFrom(other, other.poolOf());
        return *this;
    }

    VxProjectDataType& operator=(VxProjectDataType&& other)
    {
        if (this != &other)
            assignFrom(other, std::move(other.poolOf()));
        return *this;
    }

    ~VxProjectDataType() override = default;

    ItemId getItemId() const { return m_item_id; }

    void notifyChange(int flags, int origin) override { reportProjectDataItemChange(m_item_id, flags, origin); }

    // A text enters the model as the valid UTF-8 its documents hold, cut to what they hold: an imported cue
    // label or a pasted text of any length is stored so that the project still opens.
    bool set(T value, int flags, int origin)
    {
        if constexpr (std::is_same_v<T, std::string>)
            value = Util::VxUtf8Text::within(value, MaximumTextBytes);
        return WrapperType::set(std::move(value), flags, origin);
    }

    const T& assign(const T& value) override
    {
        set(value, Ostrel::Typewrapper::NotificationOptions::SendNotification,
            Ostrel::Typewrapper::ChangeOrigin::Assignment);
        return this->valueAccessor();
    }

    bool isReadableValue(const T& value) const
    {
        if constexpr (isNumber)
        {
            const double number = numberOf(value);
            if (!std::isfinite(number))
                return false;
            if (const auto readable = VxReadableRange::of(m_item_id))
                return readable->minimum <= number && number <= readable->maximum
                       && (!hasPool || this->isValid(value));
        }
        return this->isValid(value);
    }

    // The readable value nearest to a finite number, for a value Quorvin computes; none for a value that is not
    // a finite number, or for an item whose values form a pool.
    std::optional<T> nearestReadableValue(const T& value) const
    {
        if constexpr (isNumber && !hasPool && !std::is_same_v<T, bool>)
        {
            double number = numberOf(value);
            if (!std::isfinite(number))
                return std::nullopt;
            if (const auto readable = VxReadableRange::of(m_item_id))
                number = std::clamp(number, readable->minimum, readable->maximum);
            else if constexpr (hasRange)
            {
                if (this->isRangeSet())
                    number = std::clamp(number, numberOf(this->m_minimum), numberOf(this->m_maximum));
            }
            return T(static_cast<NumberType>(number));
        }
        else
            return std::nullopt;
    }

private:
    static constexpr bool isNumber = std::is_arithmetic_v<T> || Ostrel::Typewrapper::isFloatingValue<T>;

    static double numberOf(const T& value)
    {
        if constexpr (std::is_arithmetic_v<T>)
            return static_cast<double>(value);
        else
            return static_cast<double>(value.value());
    }

    template <typename U, bool = std::is_arithmetic_v<U>>
    struct NumberTypeOf
    {
        using type = U;
    };
    template <typename U>
    struct NumberTypeOf<U, false>
    {
        using type = double;
    };
    using NumberType = typename NumberTypeOf<T>::type;

    static constexpr bool hasPool = std::is_base_of_v<Ostrel::Typewrapper::ValuePool<T>, WrapperType>;
    static constexpr bool hasRange = std::is_base_of_v<Ostrel::Typewrapper::ValueRange<T>, WrapperType>;

    struct NoPool
    {
    };

    // The pool of a pool item, an empty tag otherwise, so that both assignments share one body.
    decltype(auto) poolOf() const
    {
        if constexpr (hasPool)
            return (this->m_pool);
        else
            return NoPool{};
    }
    decltype(auto) poolOf()
    {
        if constexpr (hasPool)
            return (this->m_pool);
        else
            return NoPool{};
    }

    template <typename Pool>
    void assignFrom(const VxProjectDataType& other, Pool&& pool)
    {
        this->m_flags = other.m_flags;
        this->set(other.valueAccessor(), Ostrel::Typewrapper::NotificationOptions::SendNotification,
                  Ostrel::Typewrapper::ChangeOrigin::Assignment);
        if constexpr (hasPool)
            this->m_pool = std::forward<Pool>(pool);
        if constexpr (hasRange)
        {
            this->m_minimum = other.m_minimum;
            this->m_maximum = other.m_maximum;
            T value = other.get();
            this->lockWrite();
            Ostrel::Typewrapper::TypewrapperLockGuard closeWrite([this] { this->unlockWrite(); });
            this->m_default_value = other.m_default_value;
            this->m_value = std::move(value);
        }
        m_item_id = other.m_item_id;
    }

    ItemId m_item_id;
};
} // namespace VX::Data
