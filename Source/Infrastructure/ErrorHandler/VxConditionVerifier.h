#pragma once

#include "Infrastructure/ErrorHandler/VxConditionVerifierTestHook.h"
#include "Infrastructure/ErrorHandler/VxErrorDataTypes.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <cstdint>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace VX::ErrorHandling
{
// What an action-form verifier does with its always-failing check.
enum class CheckAction : std::int32_t
{
    ReportError = 0,
    ReportAndRaiseError = 1
};

// Tag of the verifier form that only makes the record.
struct PreparedRecord
{
};

// States a condition that must hold together with the error its failure means. The record of code N is
// made first; a failing check records it with the error handler and, where asked, raises it as VxError.
template <ErrorCode::Value N>
class VxConditionVerifier
{
public:
    using ErrorDataType = VxErrorDataKindOf<N>;

    // Checking form: records and raises the error when the condition does not hold.
    template <typename... Values, std::enable_if_t<std::is_constructible_v<ErrorDataType, Values...>, int> = 0>
    VxConditionVerifier(const VxSourceLocationInfo& location, bool condition, Values&&... values)
        : m_error_data(createErrorData<ErrorDataType>(location, std::forward<Values>(values)...))
    {
        if (!check(location, condition))
            raiseError();
    }

    // Action form: the error is always recorded, and raised as well for ReportAndRaiseError.
    template <typename... Values, std::enable_if_t<std::is_constructible_v<ErrorDataType, Values...>, int> = 0>
    VxConditionVerifier(CheckAction action, const VxSourceLocationInfo& location, Values&&... values)
        : m_error_data(createErrorData<ErrorDataType>(location, std::forward<Values>(values)...))
    {
        check(location, false);
        switch (action)
        {
            case CheckAction::ReportError: break;
            case CheckAction::ReportAndRaiseError: raiseError(); break;
            default: VX_ASSERT(!"Unknown CheckAction value"); break;
        }
    }

    // Recording form: the error is always recorded, never raised.
    template <typename... Values, std::enable_if_t<std::is_constructible_v<ErrorDataType, Values...>, int> = 0>
    explicit VxConditionVerifier(const VxSourceLocationInfo& location, Values&&... values)
        : m_error_data(createErrorData<ErrorDataType>(location, std::forward<Values>(values)...))
    {
        check(location, false);
    }

    // Prepared form: the record is made with its values; the owner may complete it through getErrorData and
    // then calls check and raiseError.
    template <typename... Values, std::enable_if_t<std::is_constructible_v<ErrorDataType, Values...>, int> = 0>
    VxConditionVerifier(PreparedRecord, const VxSourceLocationInfo& location, Values&&... values)
        : m_error_data(createErrorData<ErrorDataType>(location, std::forward<Values>(values)...))
    {
    }

    // Default form: an empty location and default values; the owner calls check and raiseError later.
    VxConditionVerifier() : m_error_data(createWithDefaultValues()) {}

    VxConditionVerifier(const VxConditionVerifier&) = delete;
    VxConditionVerifier& operator=(const VxConditionVerifier&) = delete;

    // Records a failed condition with the error handler but never raises it. The test hook can make a
    // holding condition fail, never the reverse.
    bool check(const VxSourceLocationInfo& location, bool condition)
    {
        if (isTestHookActive() && !applyTestHook(N, location, condition))
            condition = false;
        m_error_data->setLocation(location);
        verifyData();
        if (condition)
            return true;
        VxErrorHandler::registerError(m_error_data);
        return false;
    }

    // Records the error (once) and throws VxError through the error handler; a record without a location
    // is reported as an assertion instead.
    void raiseError()
    {
        if (!verifyData())
            return;
        VxErrorHandler::registerError(m_error_data);
        VxErrorHandler::raiseError(m_error_data);
    }

    const std::shared_ptr<ErrorDataType>& getErrorData() const { return m_error_data; }

    static bool isTestHookActive() { return VxConditionVerifierTestHook::isActive(); }

    static bool applyTestHook(int errorCode, VxSourceLocationInfo location, bool condition)
    {
        return VxConditionVerifierTestHook::apply(errorCode, location, condition);
    }

private:
    static std::shared_ptr<ErrorDataType> createWithDefaultValues()
    {
        using ValueTuple = std::decay_t<decltype(std::declval<const ErrorDataType&>().getValues())>;
        const auto create = [](auto&&... values) {
            return createErrorData<ErrorDataType>(VxSourceLocationInfo(), std::move(values)...);
        };
        return std::apply(create, ValueTuple());
    }

    bool verifyData() const
    {
        const bool location_set = !m_error_data->getLocation().isEmpty();
        VX_ASSERT(location_set && "Source location may not be empty.");
        return location_set;
    }

    std::shared_ptr<ErrorDataType> m_error_data;
};
} // namespace VX::ErrorHandling
