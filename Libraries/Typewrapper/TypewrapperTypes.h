#pragma once

namespace Ostrel::Typewrapper
{
// Who caused a change; typed values only pass it on to their change notification.
namespace ChangeOrigin
{
enum Type : int
{
    Unknown = 0,
    NotSet = 1,
    Assignment = 2,
    Setter = 3,
    Reset = 4
};
} // namespace ChangeOrigin

// The flags of a write.
namespace NotificationOptions
{
enum Type : int
{
    None = 0,
    SendNotification = 1
};
} // namespace NotificationOptions
} // namespace Ostrel::Typewrapper
